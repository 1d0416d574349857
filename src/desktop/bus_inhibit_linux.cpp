// Keep-awake over the session bus (QtDBus): each service asked in turn until one grants
// it, and its own way of letting go.
#include "desktop/bus_inhibit_linux.h"
#include "desktop/session_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QVariant>
#include <QVariantMap>

namespace {
constexpr const char* PORTAL_SERVICE = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* PORTAL_INHIBIT = "org.freedesktop.portal.Inhibit";
constexpr const char* PORTAL_REQUEST = "org.freedesktop.portal.Request";
constexpr const char* SCREENSAVER_SERVICE = "org.freedesktop.ScreenSaver";
constexpr const char* SCREENSAVER_PATH = "/org/freedesktop/ScreenSaver";
constexpr const char* SESSION_SERVICE = "org.gnome.SessionManager";
constexpr const char* SESSION_PATH = "/org/gnome/SessionManager";
// The screen saver takes a name a person reads, the session manager an application id.
constexpr const char* APP_NAME = "Kelo Timing";
constexpr const char* APP_ID = "kelo-timing";
constexpr const char* REASON = "The clock is on screen";
// The portal's and the session manager's flag for idleness.
constexpr quint32 INHIBIT_IDLE = 8;

using Route = BusSleepInhibit::Route;

Route next_route(Route route) {
    switch (route) {
    case Route::portal:
        return Route::screensaver;
    case Route::screensaver:
        return Route::session_manager;
    default:
        return Route::none;
    }
}

QDBusMessage inhibit_call(Route route, unsigned long x11_window) {
    QDBusMessage msg;
    switch (route) {
    case Route::portal: {
        msg =
            QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, PORTAL_INHIBIT, "Inhibit");
        // The portal's form of a window id; empty where the window has none yet.
        const QString window =
            x11_window ? QStringLiteral("x11:%1").arg(x11_window, 0, 16) : QString();
        msg << window << INHIBIT_IDLE << QVariantMap{{"reason", QString(REASON)}};
        break;
    }
    case Route::screensaver:
        msg = QDBusMessage::createMethodCall(SCREENSAVER_SERVICE, SCREENSAVER_PATH,
                                             SCREENSAVER_SERVICE, "Inhibit");
        msg << QString(APP_NAME) << QString(REASON);
        break;
    case Route::session_manager:
        msg = QDBusMessage::createMethodCall(SESSION_SERVICE, SESSION_PATH, SESSION_SERVICE,
                                             "Inhibit");
        msg << QString(APP_ID) << static_cast<quint32>(x11_window) << QString(REASON)
            << INHIBIT_IDLE;
        break;
    case Route::none:
        break;
    }
    return msg;
}

// What a grant carries: the portal's request object, the others' cookie. Anything else
// is no grant.
bool is_grant(Route route, const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    const QVariant token = reply.arguments().first();
    if (route == Route::portal)
        return token.canConvert<QDBusObjectPath>() &&
               !token.value<QDBusObjectPath>().path().isEmpty();
    return token.metaType() == QMetaType::fromType<quint32>();
}

void send_release(Route route, const QVariant& token) {
    QDBusMessage msg;
    if (route == Route::portal) {
        msg = QDBusMessage::createMethodCall(PORTAL_SERVICE, token.value<QDBusObjectPath>().path(),
                                             PORTAL_REQUEST, "Close");
    } else if (route == Route::screensaver) {
        msg = QDBusMessage::createMethodCall(SCREENSAVER_SERVICE, SCREENSAVER_PATH,
                                             SCREENSAVER_SERVICE, "UnInhibit");
        msg << token.toUInt();
    } else {
        msg = QDBusMessage::createMethodCall(SESSION_SERVICE, SESSION_PATH, SESSION_SERVICE,
                                             "Uninhibit");
        msg << token.toUInt();
    }
    // No answer is awaited: a close goes on at once.
    session_bus().call(msg, QDBus::NoBlock);
}
} // namespace

// What one run asked for. Shared with the pending replies, which may arrive after the
// object is gone.
struct BusSleepInhibit::State {
    bool requested = false;
    bool released = false;
    bool awaiting = false;
    unsigned long x11_window = 0;
    Route held = Route::none;
    QVariant token;
};

namespace {
void ask(const std::shared_ptr<BusSleepInhibit::State>& state, Route route) {
    QDBusConnection bus = session_bus();
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(inhibit_call(route, state->x11_window)));
    state->awaiting = true;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state, route](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         state->awaiting = false;
                         const QDBusMessage reply = w->reply();
                         if (!is_grant(route, reply)) {
                             // Missing or refused: the next one, unless let go meanwhile.
                             const Route next = next_route(route);
                             if (next != Route::none && !state->released)
                                 ask(state, next);
                             return;
                         }
                         const QVariant token = reply.arguments().first();
                         if (state->released) {
                             send_release(route, token);
                             return;
                         }
                         state->held = route;
                         state->token = token;
                     });
}
} // namespace

BusSleepInhibit::BusSleepInhibit() : _state(std::make_shared<State>()) {}

BusSleepInhibit::~BusSleepInhibit() = default;

void BusSleepInhibit::request(unsigned long x11_window) {
    if (_state->requested)
        return;
    _state->requested = true;
    _state->x11_window = x11_window;
    // Without a session bus there is nobody to ask, unless one silent at start answers.
    if (!session_bus().isConnected()) {
        when_session_bus_answers(QCoreApplication::instance(), [state = _state] {
            if (!state->released)
                ask(state, Route::portal);
        });
        return;
    }
    ask(_state, Route::portal);
}

void BusSleepInhibit::release() {
    if (_state->released)
        return;
    _state->released = true;
    if (_state->held != Route::none) {
        send_release(_state->held, _state->token);
        _state->held = Route::none;
        _state->token.clear();
    }
}

bool BusSleepInhibit::awaiting() const {
    return _state->awaiting;
}

bool BusSleepInhibit::holds() const {
    return _state->held != Route::none;
}

BusSleepInhibit::Route BusSleepInhibit::route() const {
    return _state->held;
}
