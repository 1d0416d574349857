// A stand-in for the desktop's screen saver on a test session bus: owns
// org.freedesktop.ScreenSaver, answers Inhibit with a fresh cookie and reports every
// call on its standard output, one line each, with the caller's process id.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <cstdio>

namespace {
// Answers calls on one object path by hand and prints what it was asked. main puts the object on
// the session bus before it claims the service name, prints ready, and leaves the rest to the
// event loop, which feeds handleMessage. An Inhibit or UnInhibit is answered before its line is
// printed, so a reader that has seen the line knows the reply is already on its way.
class FakeScreenSaver final : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& bus) override {
        if (msg.interface() != "org.freedesktop.ScreenSaver")
            return false;
        const uint pid = bus.interface()->servicePid(msg.service()).value();
        const QVariantList args = msg.arguments();
        if (msg.member() == "Inhibit" && args.size() == 2) {
            // Counting up before use makes the first cookie 1001 and the next 1002, so each
            // Inhibit in a run can be told from the others.
            const uint cookie = ++_last_cookie;
            bus.send(msg.createReply(QVariantList{cookie}));
            report(QString("inhibit %1 pid=%2 app=%3 reason=%4")
                       .arg(cookie)
                       .arg(pid)
                       .arg(args[0].toString(), args[1].toString()));
            return true;
        }
        if (msg.member() == "UnInhibit" && args.size() == 1) {
            if (msg.isReplyRequired())
                bus.send(msg.createReply());
            report(QString("uninhibit %1 pid=%2").arg(args[0].toUInt()).arg(pid));
            return true;
        }
        bus.send(msg.createErrorReply(QDBusError::UnknownMethod, msg.member()));
        return true;
    }

    static void report(const QString& line) {
        std::printf("%s\n", qPrintable(line));
        // Output into a pipe is buffered in blocks, so without the flush a reader waiting for this
        // line would not get it.
        std::fflush(stdout);
    }

  private:
    uint _last_cookie = 1000;
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeScreenSaver saver;
    // The object is in place before the name is taken, so a client that finds the service also
    // finds the path.
    if (!bus.isConnected() || !bus.registerVirtualObject("/org/freedesktop/ScreenSaver", &saver) ||
        !bus.registerService("org.freedesktop.ScreenSaver")) {
        FakeScreenSaver::report("failed");
        return 1;
    }
    FakeScreenSaver::report("ready");
    return app.exec();
}
