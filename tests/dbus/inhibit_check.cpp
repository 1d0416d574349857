// The screen saver held off over the session bus: asked at start, let go at close,
// and nothing in the way without a bus or without the service.
#include "desktop/desktop_linux.h"
#include "harness/app_fixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs the application and the real program against the session bus named in the environment, with
// a fake screen saver as a child process whose printed lines show what reached the bus. Tests on
// SessionBus need a reachable bus while StartsAndClosesNormally on NoBus asserts that there is
// none, so one environment cannot satisfy both. The probe tests use raw sockets that connect but
// stay mute, and check how an address is judged and when the guard replaces it. This value is the
// upper bound of a single wait, not a delay: a wait ends as soon as its event comes.
constexpr int WAIT_MS = 30000;

// One run of the fake screen saver, read line by line.
class FakeService {
  public:
    ~FakeService() {
        if (_proc.state() != QProcess::NotRunning) {
            _proc.kill();
            _proc.waitForFinished(WAIT_MS);
        }
    }
    // services: what the fake owns (see fake_screensaver.cpp), the screen saver by default.
    bool start(const QStringList& services = {}) {
        _proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _proc.start(FAKE_SCREENSAVER_PATH, services);
        return _proc.waitForStarted(WAIT_MS) && next("ready").has_value();
    }
    // The next report beginning with word, running the event loop while waiting.
    // Reports of other kinds in between are kept in skipped.
    std::optional<QString> next(const QString& word) {
        for (int attempts = 0; attempts < 100; ++attempts) {
            while (_proc.canReadLine()) {
                const QString line = QString::fromUtf8(_proc.readLine()).trimmed();
                if (line.section(' ', 0, 0) == word)
                    return line;
                skipped << line;
            }
            if (_proc.state() == QProcess::NotRunning)
                return std::nullopt;
            QSignalSpy spy(&_proc, &QProcess::readyReadStandardOutput);
            if (!spy.wait(WAIT_MS))
                return std::nullopt;
        }
        return std::nullopt;
    }
    QStringList skipped;

  private:
    QProcess _proc;
};

struct Report {
    uint cookie = 0;
    qint64 pid = 0;
    QString app;
};
Report parse(const QString& line) {
    // Fits both kinds of report. "inhibit 1001 pid=42 app=X reason=Y" gives 1001, 42 and X;
    // "uninhibit 1001 pid=42" lacks the optional tail and leaves app empty. Other lines give a
    // report of zeros.
    static const QRegularExpression re(R"(^\w+ (\d+) pid=(\d+)(?: app=(.*) reason=.*)?$)");
    const auto m = re.match(line);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toUInt(), m.captured(2).toLongLong(), m.captured(3)};
}

// A folder of its own under /tmp, short whatever the checkout's path: a socket's path
// must fit in sockaddr_un::sun_path (108 bytes).
class ShortFolder {
  public:
    ShortFolder() {
        char name[] = "/tmp/kelo-bus-XXXXXX";
        if (mkdtemp(name))
            _path = name;
    }
    ~ShortFolder() {
        if (!_path.empty())
            std::filesystem::remove_all(_path);
    }
    bool made() const { return !_path.empty(); }
    std::string file(const std::string& name) const { return _path + "/" + name; }

  private:
    std::string _path;
};

// A bus socket that takes connections into its queue and never answers: a frozen daemon.
// A name that does not fit in sun_path is refused (listening() is false), never cut.
class SilentSocket {
  public:
    explicit SilentSocket(const std::string& name) : _name(name) {
        sockaddr_un addr{};
        const bool abstract = !name.empty() && name[0] == '\0';
        // A path needs room for its closing nul; an abstract name has none.
        if (name.empty() || name.size() + (abstract ? 0 : 1) > sizeof addr.sun_path)
            return;
        _fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, name.data(), name.size());
        const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                                (abstract ? 0 : 1));
        if (!abstract)
            unlink(name.c_str());
        _listening =
            bind(_fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(_fd, 16) == 0;
        _bound = _listening && !abstract;
    }
    ~SilentSocket() {
        if (_fd >= 0)
            close(_fd);
        if (_bound)
            unlink(_name.c_str());
    }
    bool listening() const { return _listening; }

  private:
    std::string _name;
    int _fd = -1;
    bool _listening = false;
    bool _bound = false;
};

// Has the fake send the answers it holds back.
void answer_held() {
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        "org.kelo.FakeDesktop", "/", "org.kelo.FakeDesktop", "Answer"));
}

constexpr std::chrono::milliseconds LIMIT = LinuxDesktop::BUS_ANSWER_LIMIT;

// The environment variable as it was, put back at the end of a test.
class KeptAddress {
  public:
    KeptAddress() {
        if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            _value = v;
    }
    ~KeptAddress() {
        if (_value)
            setenv("DBUS_SESSION_BUS_ADDRESS", _value->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    const std::optional<std::string>& value() const { return _value; }

  private:
    // Without a value the variable was unset, which differs from set but empty; the destructor
    // restores either state.
    std::optional<std::string> _value;
};

class LinuxDesktopApp : public AppFixture {
  protected:
    // Members of this class are destroyed before the base destructor runs, so the application has
    // to go here, while linux_desktop and the window still exist.
    ~LinuxDesktopApp() override {
        app.reset();
        delete window;
        window = nullptr;
    }
    // Without the flush no answer from the bus can have been handled yet.
    void start_app(bool flush = true) {
        desktop_override = &linux_desktop;
        start(flush);
    }
    LinuxDesktop linux_desktop;
};

using SessionBus = LinuxDesktopApp;
using NoBus = LinuxDesktopApp;

TEST_F(SessionBus, InhibitsAtStartAndReleasesAtClose) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    FakeService saver;
    ASSERT_TRUE(saver.start());
    start_app();
    const auto asked = saver.next("inhibit");
    ASSERT_TRUE(asked);
    const Report inhibit = parse(*asked);
    EXPECT_EQ(inhibit.pid, QCoreApplication::applicationPid());
    EXPECT_EQ(inhibit.app, "Kelo Timing");
    // The report proves only that the fake has sent its answer. The reply must also be handled in
    // this process before there is a cookie to give back, hence the wait before closing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return linux_desktop.holds_inhibition(); }, WAIT_MS));

    close_app();
    ASSERT_TRUE(a().closed());
    EXPECT_FALSE(linux_desktop.holds_inhibition());
    const auto released = saver.next("uninhibit");
    ASSERT_TRUE(released);
    EXPECT_EQ(parse(*released).cookie, inhibit.cookie);
    EXPECT_TRUE(config_exists());
    // A second inhibit sent before the release would have been passed over by next and kept in
    // this list.
    EXPECT_TRUE(saver.skipped.isEmpty()) << saver.skipped.join(" | ").toStdString();
}

TEST_F(SessionBus, ClosedBeforeTheAnswerStillLetsGo) {
    FakeService saver;
    // The screen saver answers only when told: the close comes before its answer.
    ASSERT_TRUE(saver.start({"screensaver:hold"}));
    start_app(false);
    ASSERT_TRUE(linux_desktop.awaiting_answer());
    const auto asked = saver.next("inhibit");
    ASSERT_TRUE(asked);
    window->close(); // the close does not wait for the screen saver
    ASSERT_TRUE(a().closed());
    EXPECT_TRUE(linux_desktop.awaiting_answer());
    answer_held();
    const auto released = saver.next("uninhibit");
    ASSERT_TRUE(released);
    EXPECT_EQ(parse(*released).cookie, parse(*asked).cookie);
    EXPECT_FALSE(linux_desktop.holds_inhibition());
}

TEST_F(SessionBus, WithoutTheServiceStartsAndClosesNormally) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    start_app();
    // No fake runs here, so what ends the waiting is an error from the bus and not a cookie.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !linux_desktop.awaiting_answer(); }, WAIT_MS));
    EXPECT_FALSE(linux_desktop.holds_inhibition());
    advance(100);
    EXPECT_FALSE(digits().empty());
    close_app();
    EXPECT_TRUE(a().closed());
    EXPECT_TRUE(config_exists());
}

TEST_F(SessionBus, TheProgramAsksAtStart) {
    FakeService saver;
    ASSERT_TRUE(saver.start());
    QTemporaryDir work;
    QProcess program;
    // Files that the program writes by relative path land in the temporary folder.
    program.setWorkingDirectory(work.path());
    // Starting from the test's own environment gives the program the same bus address; only the
    // platform plugin is changed, so that no display is needed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(KELO_PROGRAM_PATH, {});
    ASSERT_TRUE(program.waitForStarted(WAIT_MS));
    const auto asked = saver.next("inhibit");
    ASSERT_TRUE(asked);
    const Report inhibit = parse(*asked);
    // The fake gets this id from the bus, so it shows that the call came from the child program
    // and not from the test process.
    EXPECT_EQ(inhibit.pid, program.processId());
    EXPECT_EQ(inhibit.app, "Kelo Timing");
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(WAIT_MS);
}

TEST_F(NoBus, StartsAndClosesNormally) {
    ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
    start_app();
    EXPECT_FALSE(linux_desktop.awaiting_answer());
    EXPECT_FALSE(linux_desktop.holds_inhibition());
    advance(100);
    EXPECT_FALSE(digits().empty());
    close_app();
    EXPECT_TRUE(a().closed());
    EXPECT_TRUE(config_exists());
}

TEST(SessionBusProbe, TheSessionsBusAnswers) {
    const KeptAddress address;
    ASSERT_TRUE(address.value());
    EXPECT_EQ(probe_session_bus(*address.value(), LIMIT), BusProbe::answers);
    // libdbus goes on to the next entry when one does not connect.
    EXPECT_EQ(probe_session_bus("unix:path=/nonexistent/bus;" + *address.value(), LIMIT),
              BusProbe::answers);
    // The guard leaves an answering bus alone.
    LinuxDesktop::guard_session_bus();
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), *address.value());
}

TEST(NoBusProbe, SilentMissingAndOtherSockets) {
    const ShortFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string path = folder.file("silent");
    SilentSocket silent(path);
    ASSERT_TRUE(silent.listening());
    const std::string abstract_name = "kelo-silent-" + std::to_string(getpid());
    SilentSocket silent_abstract(std::string(1, '\0') + abstract_name);
    ASSERT_TRUE(silent_abstract.listening());
    struct Case {
        std::string address;
        BusProbe found;
    };
    const Case cases[] = {
        {"unix:path=" + path, BusProbe::silent},
        {"unix:abstract=" + abstract_name, BusProbe::silent},
        {"unix:path=" + path + ",guid=0123456789abcdef0123456789abcdef", BusProbe::silent},
        // %-escapes are undone: "%2f" is '/'.
        {"unix:path=" + QString::fromStdString(path).replace("/", "%2f").toStdString(),
         BusProbe::silent},
        {"unix:path=/nonexistent/bus;unix:path=" + path, BusProbe::silent},
        {"unix:path=/nonexistent/bus", BusProbe::absent},
        {"unix:abstract=kelo-nobody-listens", BusProbe::absent},
        {"", BusProbe::absent},
        // Nobody listens on TCP port 1: libdbus would fail at once too.
        {"tcp:host=127.0.0.1,port=1", BusProbe::absent},
        // Transports not looked into are left to libdbus.
        {"unixexec:path=/bin/true", BusProbe::answers},
    };
    for (const Case& c : cases)
        EXPECT_EQ(probe_session_bus(c.address, LIMIT), c.found) << c.address;
}

// A socket path longer than an address holds cannot be reached: nothing binds it, and
// the probe calls it absent rather than cutting it to a path that may exist.
TEST(NoBusProbe, APathLongerThanAnAddressHoldsIsAbsent) {
    const ShortFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string fits = folder.file(std::string(60, 'f'));
    SilentSocket near_limit(fits);
    ASSERT_TRUE(near_limit.listening());
    EXPECT_EQ(probe_session_bus("unix:path=" + fits, LIMIT), BusProbe::silent);
    const std::string deep = folder.file(std::string(120, 'd'));
    SilentSocket too_long(deep);
    EXPECT_FALSE(too_long.listening());
    EXPECT_EQ(probe_session_bus("unix:path=" + deep, LIMIT), BusProbe::absent);
    // The first 107 bytes of the long path, where a cut copy would bind, stay free.
    EXPECT_FALSE(std::filesystem::exists(deep.substr(0, 107)));
}

TEST(NoBusProbe, TheGuardTakesASilentBusAsNone) {
    const KeptAddress kept;
    const ShortFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string path = folder.file("guarded");
    SilentSocket silent(path);
    ASSERT_TRUE(silent.listening());
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    LinuxDesktop::guard_session_bus();
    const std::string now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_NE(now, "unix:path=" + path);
    // What it points at now refuses at once.
    EXPECT_EQ(probe_session_bus(now, LIMIT), BusProbe::absent);
    // Where nothing listens the address is left as it is, for libdbus to handle.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    LinuxDesktop::guard_session_bus();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nonexistent/bus");
}

TEST_F(NoBus, IdentityAndDataFolder) {
    start_app();
    // The desktop entry's name, so the desktop finds the entry's icon and name.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "kelo-timing");
    const QString data = linux_desktop.data_dir();
    EXPECT_TRUE(QDir::isAbsolutePath(data)) << data.toStdString();
    EXPECT_TRUE(data.endsWith("/share/kelo-timing")) << data.toStdString();
}

// ---- The guard's probe on more kinds of bus -------------------------------------------

// A listening socket that is never accepted from; with a queue of 0 it fills at once.
struct Listener {
    Listener(int family, const std::string& unix_path, int backlog) {
        fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (family == AF_UNIX) {
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            if (unix_path.size() >= sizeof addr.sun_path)
                return;
            std::memcpy(addr.sun_path, unix_path.data(), unix_path.size());
            ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        } else {
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t len = sizeof addr;
            ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                 getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
            port = ntohs(addr.sin_port);
        }
        ok = ok && listen(fd, backlog) == 0;
    }
    ~Listener() {
        for (int c : clients)
            close(c);
        close(fd);
    }
    // Connects without waiting until the queue takes no more (EAGAIN); false if it never
    // filled within a bounded number of connections.
    bool fill_queue(const std::string& unix_path) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (unix_path.size() >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, unix_path.data(), unix_path.size());
        for (int i = 0; i < 64; ++i) {
            const int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                const bool full = errno == EAGAIN;
                close(c);
                return full;
            }
            clients.push_back(c);
        }
        return false;
    }
    int fd = -1;
    bool ok = false;
    int port = 0;
    std::vector<int> clients;
};

// A TCP bus that answers the handshake's first line (after the nonce, where one is
// given: a wrong nonce gets the connection closed, as the daemon does).
class AnsweringTcpBus {
  public:
    explicit AnsweringTcpBus(std::string nonce = {}) : _listener(AF_INET, {}, 4) {
        _nonce = std::move(nonce);
        _thread = std::thread([this] {
            for (;;) {
                const int c = accept(_listener.fd, nullptr, nullptr);
                if (c < 0)
                    return;
                std::string got;
                char buf[256];
                const std::size_t want = _nonce.size() + 1; // the nonce and the nul
                while (got.size() < want) {
                    const ssize_t n = recv(c, buf, sizeof buf, 0);
                    if (n <= 0)
                        break;
                    got.append(buf, static_cast<std::size_t>(n));
                }
                if (got.compare(0, _nonce.size(), _nonce) == 0) {
                    const char reply[] = "REJECTED EXTERNAL\r\n";
                    send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
                }
                close(c);
            }
        });
    }
    ~AnsweringTcpBus() {
        shutdown(_listener.fd, SHUT_RDWR);
        _thread.join();
    }
    int port() const { return _listener.port; }
    bool ok() const { return _listener.ok; }

  private:
    Listener _listener;
    std::string _nonce;
    std::thread _thread;
};

std::string tcp_address(const char* transport, int port, const std::string& extra = {}) {
    return std::string(transport) + ":host=127.0.0.1,port=" + std::to_string(port) + extra;
}

// A daemon frozen with its listen queue full refuses a non-blocking connect with EAGAIN,
// where libdbus's blocking connect would wait: silent, not absent.
TEST(NoBusProbe, AFullListenQueueIsSilent) {
    const ShortFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string path = folder.file("full");
    Listener frozen(AF_UNIX, path, 0);
    ASSERT_TRUE(frozen.ok);
    ASSERT_TRUE(frozen.fill_queue(path));
    EXPECT_EQ(probe_session_bus("unix:path=" + path, LIMIT), BusProbe::silent);
    // Later entries are not tried: libdbus would hang on this one first.
    EXPECT_EQ(probe_session_bus("unix:path=" + path + ";unix:path=/nonexistent/bus", LIMIT),
              BusProbe::silent);
}

// tcp: and nonce-tcp: buses are looked into within the same limit as unix sockets.
TEST(NoBusProbe, TcpAndNonceTcpBuses) {
    const ShortFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string nonce = "0123456789abcdef";
    const std::string nonce_file = folder.file("nonce");
    {
        QFile f(QString::fromStdString(nonce_file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nonce.data(), static_cast<qint64>(nonce.size()));
    }
    const Listener frozen(AF_INET, {}, 4); // takes connections, never reads
    ASSERT_TRUE(frozen.ok);
    const AnsweringTcpBus bus;
    ASSERT_TRUE(bus.ok());
    const AnsweringTcpBus nonce_bus(nonce);
    ASSERT_TRUE(nonce_bus.ok());
    const std::string with_nonce = ",noncefile=" + nonce_file;
    struct Case {
        std::string address;
        BusProbe found;
    } cases[] = {
        {tcp_address("tcp", frozen.port), BusProbe::silent},
        {tcp_address("tcp", frozen.port, ",family=ipv4"), BusProbe::silent},
        {tcp_address("nonce-tcp", frozen.port, with_nonce), BusProbe::silent},
        {tcp_address("tcp", bus.port()), BusProbe::answers},
        {tcp_address("nonce-tcp", nonce_bus.port(), with_nonce), BusProbe::answers},
        {"tcp:host=127.0.0.1,port=1;" + tcp_address("tcp", frozen.port), BusProbe::silent},
        {"tcp:host=127.0.0.1,port=1", BusProbe::absent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(probe_session_bus(c.address, LIMIT), c.found) << c.address;
}

// A bus that answers only after the start's limit (a socket-activated one at login) is
// looked at again while the clock runs, and gets asked for keep-awake once it answers.
TEST_F(SessionBus, ABusAnsweringLateStillGetsKeepAwake) {
    const KeptAddress real;
    ASSERT_TRUE(real.value());
    FakeService saver;
    ASSERT_TRUE(saver.start());
    const ShortFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string late_socket = folder.file("late");
    QProcess late_bus;
    late_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    late_bus.start("python3",
                   {QStringLiteral(KELO_LATE_BUS_SCRIPT), QString::fromStdString(late_socket), "3",
                    QString::fromStdString(*real.value())});
    ASSERT_TRUE(late_bus.waitForStarted(WAIT_MS));
    ASSERT_TRUE(late_bus.waitForReadyRead(WAIT_MS));
    ASSERT_EQ(late_bus.readLine().trimmed(), "ready");

    QTemporaryDir work;
    QProcess program;
    program.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString("unix:path=" + late_socket));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(KELO_PROGRAM_PATH, {});
    ASSERT_TRUE(program.waitForStarted(WAIT_MS));
    // The first look, 500 ms at start, finds it silent; a later one finds it answering.
    const auto asked = saver.next("inhibit");
    ASSERT_TRUE(asked) << "the screen saver was never asked";
    const Report inhibit = parse(*asked);
    // The call came over the late bus: the bus sees the relay as its sender.
    EXPECT_EQ(inhibit.pid, late_bus.processId());
    EXPECT_EQ(inhibit.app, "Kelo Timing");
    EXPECT_EQ(program.state(), QProcess::Running);
    program.terminate();
    if (!program.waitForFinished(WAIT_MS))
        program.kill();
    late_bus.kill();
    late_bus.waitForFinished(WAIT_MS);
}

// -- the services asked in turn ------------------------------------------------------

// The value of key in a report's "key=value" fields; the app's name and the reason, last,
// may hold spaces.
QString field(const QString& line, const QString& key) {
    static const QRegularExpression re(R"((\w+)=(\S*))");
    if (key == "reason")
        return line.section(" reason=", 1);
    if (key == "app")
        return line.section(" app=", 1).section(" reason=", 0, 0);
    for (auto it = re.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == key)
            return m.captured(2);
    }
    return {};
}

// Reports the fake made before this point: a ping travels behind every call this
// process sent, so what arrived before it is all there is.
QStringList reports_so_far(FakeService& fake) {
    fake.skipped.clear();
    QDBusMessage ping =
        QDBusMessage::createMethodCall("org.kelo.FakeDesktop", "/", "org.kelo.FakeDesktop", "Ping");
    QDBusConnection::sessionBus().call(ping, QDBus::NoBlock);
    if (!fake.next("ping"))
        return {"(no ping)"};
    return fake.skipped;
}

// The first word of each report, with the refused service's name.
QStringList kinds(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines)
        out << (line.startsWith("refused ") ? line.section(' ', 0, 1) : line.section(' ', 0, 0));
    return out;
}

using Route = BusSleepInhibit::Route;

struct RouteCase {
    const char* name;
    QStringList services;
    // The reports up to the grant, in order; the grant's report last (none: every one refused).
    QStringList asked;
    Route held;
    // The report of the release, empty where nothing was held.
    QString released;
};

const RouteCase ROUTE_CASES[] = {
    {"all three: the portal",
     {"session", "screensaver", "portal"},
     {"portal-inhibit"},
     Route::portal,
     "portal-close"},
    {"the portal alone", {"portal"}, {"portal-inhibit"}, Route::portal, "portal-close"},
    {"the portal refuses: the screen saver",
     {"portal:refuse", "screensaver", "session"},
     {"refused portal", "inhibit"},
     Route::screensaver,
     "uninhibit"},
    {"no portal: the screen saver",
     {"screensaver", "session"},
     {"inhibit"},
     Route::screensaver,
     "uninhibit"},
    {"no portal, no screen saver: the session manager",
     {"session"},
     {"session-inhibit"},
     Route::session_manager,
     "session-uninhibit"},
    {"both refuse: the session manager",
     {"portal:refuse", "screensaver:refuse", "session"},
     {"refused portal", "refused screensaver", "session-inhibit"},
     Route::session_manager,
     "session-uninhibit"},
    {"all refuse: nothing held",
     {"portal:refuse", "screensaver:refuse", "session:refuse"},
     {"refused portal", "refused screensaver", "refused session"},
     Route::none,
     ""},
};

using InhibitRoutes = LinuxDesktopApp;

TEST_F(InhibitRoutes, EachServiceInTurnAndItsOwnRelease) {
    for (const RouteCase& c : ROUTE_CASES) {
        SCOPED_TRACE(c.name);
        FakeService fake;
        ASSERT_TRUE(fake.start(c.services));
        QFile::remove(QDir(dir.path()).filePath("kelo_config.json"));
        LinuxDesktop fresh;
        desktop_override = &fresh;
        start(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh.awaiting_answer(); }, WAIT_MS));
        const QStringList asked = reports_so_far(fake);
        EXPECT_EQ(kinds(asked), c.asked);
        EXPECT_EQ(fresh.inhibition_route(), c.held);
        EXPECT_EQ(fresh.holds_inhibition(), c.held != Route::none);
        const QString grant = asked.isEmpty() ? QString() : asked.last();
        for (const QString& line : asked)
            EXPECT_EQ(field(line, "pid").toLongLong(), QCoreApplication::applicationPid());
        if (c.held == Route::portal) {
            EXPECT_EQ(field(grant, "flags"), "8");
            EXPECT_EQ(field(grant, "reason"), "The clock is on screen");
        } else if (c.held == Route::session_manager) {
            EXPECT_EQ(field(grant, "flags"), "8");
            EXPECT_EQ(field(grant, "app"), "kelo-timing");
        } else if (c.held == Route::screensaver) {
            EXPECT_EQ(field(grant, "app"), "Kelo Timing");
        }

        close_app();
        ASSERT_TRUE(a().closed());
        EXPECT_FALSE(fresh.holds_inhibition());
        const QStringList released = reports_so_far(fake);
        if (c.released.isEmpty()) {
            EXPECT_TRUE(released.isEmpty()) << released.join(" | ").toStdString();
        } else {
            ASSERT_EQ(kinds(released), QStringList{c.released});
            // The same request object or cookie that was granted.
            EXPECT_EQ(released.first().section(' ', 1, 1), grant.section(' ', 1, 1));
        }
        EXPECT_TRUE(config_exists());
        app.reset();
        delete window;
        window = nullptr;
        desktop_override = nullptr;
    }
}

TEST_F(InhibitRoutes, ClosedBeforeThePortalAnswersStillLetsGo) {
    FakeService fake;
    ASSERT_TRUE(fake.start({"portal:hold", "screensaver"}));
    start_app(false);
    ASSERT_TRUE(fake.next("portal-inhibit"));
    ASSERT_TRUE(linux_desktop.awaiting_answer());
    window->close();
    answer_held();
    ASSERT_TRUE(a().closed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !linux_desktop.awaiting_answer(); }, WAIT_MS));
    const QStringList seen = reports_so_far(fake);
    ASSERT_EQ(kinds(seen), QStringList{"portal-close"});
    EXPECT_EQ(seen[0].section(' ', 1, 1), "/org/freedesktop/portal/desktop/request/kelo1001");
    EXPECT_FALSE(linux_desktop.holds_inhibition());
}

TEST_F(InhibitRoutes, ClosedWhileTheChainIsUnderWayAsksNoFurther) {
    FakeService fake;
    ASSERT_TRUE(fake.start({"portal:refuse:hold", "screensaver"}));
    start_app(false);
    const auto refused = fake.next("refused");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->section(' ', 1, 1), "portal");
    window->close();
    ASSERT_TRUE(a().closed());
    answer_held();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !linux_desktop.awaiting_answer(); }, WAIT_MS));
    // The refusal came after the close: the screen saver is not asked at all.
    const QStringList after = reports_so_far(fake);
    EXPECT_TRUE(after.isEmpty()) << after.join(" | ").toStdString();
    EXPECT_EQ(linux_desktop.inhibition_route(), Route::none);
}

} // namespace
