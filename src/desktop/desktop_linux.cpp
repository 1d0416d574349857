// The Linux desktop: screen-saver inhibition over D-Bus and the compositor's idle
// inhibition, a session bus that does not answer taken as none, identity and data folder.
#include "desktop/desktop_linux.h"
#include "desktop/session_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QGuiApplication>
#include <QWidget>
#include <optional>
#include <string>

#ifdef KELO_HAVE_WAYLAND
#include "desktop/idle_inhibit_wayland.h"
#endif

namespace {
constexpr const char* SCREENSAVER_SERVICE = "org.freedesktop.ScreenSaver";
constexpr const char* SCREENSAVER_PATH = "/org/freedesktop/ScreenSaver";
constexpr const char* SCREENSAVER_INTERFACE = "org.freedesktop.ScreenSaver";
constexpr const char* INHIBIT_APP_NAME = "Kelo Timing";
constexpr const char* INHIBIT_REASON = "The clock is on screen";
constexpr const char* DESKTOP_FILE_NAME = "kelo-timing";

void send_uninhibit(quint32 cookie) {
    QDBusMessage msg = QDBusMessage::createMethodCall(SCREENSAVER_SERVICE, SCREENSAVER_PATH,
                                                      SCREENSAVER_INTERFACE, "UnInhibit");
    msg << cookie;
    // No answer is awaited: the close goes on at once.
    session_bus().call(msg, QDBus::NoBlock);
}

} // namespace

// What one run asked of the screen saver. Shared with the pending reply, which may
// arrive after the desktop object is gone.
struct LinuxDesktop::Inhibition {
    bool requested = false;
    bool released = false;
    bool awaiting = false;
    std::optional<quint32> cookie;
};

LinuxDesktop::LinuxDesktop() : _inhibition(std::make_shared<Inhibition>()) {}

LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::inhibit_sleep(QWidget* window) {
#ifdef KELO_HAVE_WAYLAND
    // The compositor's own inhibition, where it offers one; the screen saver's below
    // serves the desktops that run one.
    if (!_surface_inhibit && QGuiApplication::platformName().startsWith("wayland"))
        _surface_inhibit = std::make_unique<WaylandIdleInhibit>(window);
#else
    (void)window;
#endif
    if (_inhibition->requested)
        return;
    _inhibition->requested = true;
    // Without a session bus there is nobody to ask, unless one silent at start answers.
    if (!session_bus().isConnected()) {
        when_session_bus_answers(window ? static_cast<QObject*>(window) : qApp,
                                 [state = _inhibition] {
                                     if (!state->released)
                                         ask_screen_saver(state);
                                 });
        return;
    }
    ask_screen_saver(_inhibition);
}

void LinuxDesktop::ask_screen_saver(const std::shared_ptr<Inhibition>& state) {
    QDBusConnection bus = session_bus();
    QDBusMessage msg = QDBusMessage::createMethodCall(SCREENSAVER_SERVICE, SCREENSAVER_PATH,
                                                      SCREENSAVER_INTERFACE, "Inhibit");
    msg << QString(INHIBIT_APP_NAME) << QString(INHIBIT_REASON);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg));
    state->awaiting = true;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         state->awaiting = false;
                         // No service, or it refused: nothing is held, nothing to release.
                         const QDBusPendingReply<quint32> reply = *w;
                         if (reply.isError())
                             return;
                         if (state->released)
                             send_uninhibit(reply.value());
                         else
                             state->cookie = reply.value();
                     });
}

void LinuxDesktop::release_sleep() {
#ifdef KELO_HAVE_WAYLAND
    _surface_inhibit.reset();
#endif
    if (_inhibition->released)
        return;
    _inhibition->released = true;
    if (_inhibition->cookie) {
        send_uninhibit(*_inhibition->cookie);
        _inhibition->cookie.reset();
    }
}

bool LinuxDesktop::awaiting_answer() const {
    return _inhibition->awaiting;
}

bool LinuxDesktop::holds_inhibition() const {
    return _inhibition->cookie.has_value();
}

bool LinuxDesktop::holds_surface_inhibition() const {
#ifdef KELO_HAVE_WAYLAND
    return _surface_inhibit && _surface_inhibit->holds();
#else
    return false;
#endif
}

void LinuxDesktop::set_identity() {
    QGuiApplication::setDesktopFileName(DESKTOP_FILE_NAME);
}

QString LinuxDesktop::data_dir() const {
#ifdef KELO_DATA_DIR_FROM_BIN
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(KELO_DATA_DIR_FROM_BIN)));
#else
    return {};
#endif
}
