// The Linux desktop: screen-saver inhibition over D-Bus, identity and data folder.
#include "desktop/desktop_linux.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QGuiApplication>
#include <optional>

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
    QDBusConnection::sessionBus().call(msg, QDBus::NoBlock);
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

void LinuxDesktop::inhibit_sleep() {
    if (_inhibition->requested)
        return;
    _inhibition->requested = true;
    // Without a session bus there is nobody to ask.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage msg = QDBusMessage::createMethodCall(SCREENSAVER_SERVICE, SCREENSAVER_PATH,
                                                      SCREENSAVER_INTERFACE, "Inhibit");
    msg << QString(INHIBIT_APP_NAME) << QString(INHIBIT_REASON);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg));
    _inhibition->awaiting = true;
    std::shared_ptr<Inhibition> state = _inhibition;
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
