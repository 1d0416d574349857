// Stand-ins for the desktop's keep-awake services on a test session bus: the screen
// saver (org.freedesktop.ScreenSaver), the desktop portal's Inhibit and the GNOME session
// manager. Each argument names one to own, "screensaver" when none is given; a name
// followed by ":refuse" answers every Inhibit with an error, by ":hold" answers it only
// once an Answer call comes to org.kelo.FakeDesktop (both may follow). Every call is reported on
// standard output, one line each, with the caller's process id; a Ping on org.kelo.FakeDesktop
// reports "ping", after everything the caller sent before it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Serves fake D-Bus inhibit services from one process. main builds a service object for each
// argument and registers it under its well-known name. A call to one enters through handleMessage
// in the base class, which finds the caller's process id and deals with refusals; the rest goes to
// the subclass's handle, to be matched, answered and reported. Control shares the list of service
// objects, so that an Answer can release the replies they hold. "ready" is printed only once every
// name asked for is owned.
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";

// With standard output on a pipe, stdio buffers whole blocks: without the flush a reader waiting
// for a line would not get it in time.
void report(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

struct Mode {
    bool refuse = false;
    bool hold = false;
};

class FakeService : public QDBusVirtualObject {
  public:
    FakeService(QString name, Mode mode) : _name(std::move(name)), _mode(mode) {}
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& bus) override {
        // Asks the bus daemon who owns the sender's name, a blocking round trip. If the lookup
        // fails, say because the caller has left the bus, value() gives 0.
        const uint pid = bus.interface()->servicePid(msg.service()).value();
        // Only the member is compared, before the subclass sees the call: a refusal uses up no
        // cookie. It goes through grant, so with hold set as well the error itself is held back.
        if (msg.member() == "Inhibit" && _mode.refuse) {
            grant(bus, msg.createErrorReply(QDBusError::AccessDenied, "refused"));
            report(QString("refused %1 pid=%2").arg(_name).arg(pid));
            return true;
        }
        // True is returned for unmatched calls too, as they get their error here.
        if (handle(msg, bus, pid))
            return true;
        bus.send(msg.createErrorReply(QDBusError::UnknownMethod, msg.member()));
        return true;
    }

    // Sends the answers held back so far.
    void answer_held(const QDBusConnection& bus) {
        // Replies go out in the order their calls came, and clearing keeps a second Answer from
        // sending them again. Hold mode stays on for later calls.
        for (const QDBusMessage& reply : _held)
            bus.send(reply);
        _held.clear();
    }

  protected:
    virtual bool handle(const QDBusMessage& msg, const QDBusConnection& bus, uint pid) = 0;
    // An Inhibit's answer (or refusal), sent now or held back.
    void grant(const QDBusConnection& bus, const QDBusMessage& reply) {
        // Callers of grant report the call either way, so a test can see that an Inhibit arrived
        // while its answer is still pending.
        if (_mode.hold)
            _held << reply;
        else
            bus.send(reply);
    }
    // Raised before use, so the first cookie is 1001. Each service object counts for itself.
    uint _last_cookie = 1000;

  private:
    QString _name;
    Mode _mode;
    QList<QDBusMessage> _held;
};

class FakeScreenSaver final : public FakeService {
  public:
    using FakeService::FakeService;
    bool handle(const QDBusMessage& msg, const QDBusConnection& bus, uint pid) override {
        const QVariantList args = msg.arguments();
        if (msg.interface() != "org.freedesktop.ScreenSaver")
            return false;
        if (msg.member() == "Inhibit" && args.size() == 2) {
            const uint cookie = ++_last_cookie;
            grant(bus, msg.createReply(QVariantList{cookie}));
            // One arg call fills both texts in a single pass. Chained calls would replace a "%4"
            // inside the app's name with the reason.
            report(QString("inhibit %1 pid=%2 app=%3 reason=%4")
                       .arg(cookie)
                       .arg(pid)
                       .arg(args[0].toString(), args[1].toString()));
            return true;
        }
        // The cookie is reported as received, not checked against those granted; comparing them is
        // left to the test.
        if (msg.member() == "UnInhibit" && args.size() == 1) {
            if (msg.isReplyRequired())
                bus.send(msg.createReply());
            report(QString("uninhibit %1 pid=%2").arg(args[0].toUInt()).arg(pid));
            return true;
        }
        return false;
    }
};

// Inhibit answers with a request object under the portal's path; Close on it lets go.
class FakePortal final : public FakeService {
  public:
    using FakeService::FakeService;
    bool handle(const QDBusMessage& msg, const QDBusConnection& bus, uint pid) override {
        const QVariantList args = msg.arguments();
        if (msg.interface() == "org.freedesktop.portal.Inhibit" && msg.member() == "Inhibit" &&
            msg.signature() == "sua{sv}") {
            // The first request is /org/freedesktop/portal/desktop/request/kelo1001.
            const QString handle =
                QString("%1/request/kelo%2").arg(PORTAL_PATH).arg(++_last_cookie);
            grant(bus, msg.createReply(QVariantList{QVariant::fromValue(QDBusObjectPath(handle))}));
            // A nested a{sv} arrives still marshalled, hence the cast. Without a "reason" entry
            // the report ends in an empty text.
            const QVariantMap options = qdbus_cast<QVariantMap>(args[2]);
            report(QString("portal-inhibit %1 pid=%2 flags=%3 window=%4 reason=%5")
                       .arg(handle)
                       .arg(pid)
                       .arg(args[1].toUInt())
                       .arg(args[0].toString(), options.value("reason").toString()));
            return true;
        }
        // Close is sent to the request's own path, so the path tells which request is let go.
        if (msg.interface() == "org.freedesktop.portal.Request" && msg.member() == "Close") {
            if (msg.isReplyRequired())
                bus.send(msg.createReply());
            report(QString("portal-close %1 pid=%2").arg(msg.path()).arg(pid));
            return true;
        }
        return false;
    }
};

class FakeSessionManager final : public FakeService {
  public:
    using FakeService::FakeService;
    bool handle(const QDBusMessage& msg, const QDBusConnection& bus, uint pid) override {
        const QVariantList args = msg.arguments();
        if (msg.interface() != "org.gnome.SessionManager")
            return false;
        // The signature guarantees the four arguments indexed below: app, xid, reason, flags. The
        // report prints flags before xid, hence args[3] before args[1].
        if (msg.member() == "Inhibit" && msg.signature() == "susu") {
            const uint cookie = ++_last_cookie;
            grant(bus, msg.createReply(QVariantList{cookie}));
            report(QString("session-inhibit %1 pid=%2 flags=%3 xid=%4 app=%5 reason=%6")
                       .arg(cookie)
                       .arg(pid)
                       .arg(args[3].toUInt())
                       .arg(args[1].toUInt())
                       .arg(args[0].toString(), args[2].toString()));
            return true;
        }
        // Lower-case "i" here, unlike the screen saver's UnInhibit: D-Bus member names are
        // case-sensitive.
        if (msg.member() == "Uninhibit" && args.size() == 1) {
            if (msg.isReplyRequired())
                bus.send(msg.createReply());
            report(QString("session-uninhibit %1 pid=%2").arg(args[0].toUInt()).arg(pid));
            return true;
        }
        return false;
    }
};

// Ping and Answer, the test's own calls.
class Control final : public QDBusVirtualObject {
  public:
    explicit Control(const std::vector<std::unique_ptr<FakeService>>& services)
        : _services(services) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& bus) override {
        if (msg.member() == "Ping") {
            report("ping");
        } else if (msg.member() == "Answer") {
            // Held replies leave before Answer's own, so a caller waiting on Answer over the same
            // connection has them by the time it returns.
            for (const auto& service : _services)
                service->answer_held(bus);
        } else {
            return false;
        }
        bus.send(msg.createReply());
        return true;
    }

  private:
    const std::vector<std::unique_ptr<FakeService>>& _services;
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QStringList wanted = app.arguments().mid(1);
    if (wanted.isEmpty())
        wanted << "screensaver";
    // Control keeps a reference to this list, still empty when it is built, and sees what the loop
    // adds. Declared first, the list outlives it.
    std::vector<std::unique_ptr<FakeService>> objects;
    Control control(objects);
    bool ok = bus.isConnected() && bus.registerVirtualObject("/", &control) &&
              bus.registerService("org.kelo.FakeDesktop");
    for (const QString& arg : wanted) {
        // "portal:refuse:hold" gives the name "portal" and the words "refuse" and "hold", setting
        // both flags. Other words are ignored.
        const QString name = arg.section(':', 0, 0);
        const QStringList how = arg.split(':').mid(1);
        const Mode mode{how.contains("refuse"), how.contains("hold")};
        QString service, path;
        if (name == "screensaver") {
            objects.push_back(std::make_unique<FakeScreenSaver>(name, mode));
            service = "org.freedesktop.ScreenSaver";
            path = "/org/freedesktop/ScreenSaver";
        } else if (name == "portal") {
            objects.push_back(std::make_unique<FakePortal>(name, mode));
            service = "org.freedesktop.portal.Desktop";
            path = PORTAL_PATH;
        } else if (name == "session") {
            objects.push_back(std::make_unique<FakeSessionManager>(name, mode));
            service = "org.gnome.SessionManager";
            path = "/org/gnome/SessionManager";
        } else {
            // An unknown name stops the loop before anything is registered for it.
            ok = false;
            break;
        }
        // The portal's request objects live below its path.
        ok = ok &&
             bus.registerVirtualObject(path, objects.back().get(), QDBusConnection::SubPath) &&
             bus.registerService(service);
    }
    // Any failed step ends here, such as a service name another process already owns.
    if (!ok) {
        report("failed");
        return 1;
    }
    report("ready");
    return app.exec();
}
