// The session-bus guard: a bus that takes connections and does not answer is taken as
// none while Qt starts, and looked at again later from a thread of its own.
#include "desktop/desktop_linux.h"
#include "desktop/session_bus.h"
#include "desktop/toolkit_environment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// An address libdbus refuses at once, without looking elsewhere for a bus.
constexpr const char* NO_BUS_ADDRESS = "unix:path=/dev/null/no-session-bus";
// The connection made to a bus that answered only after the start.
constexpr const char* LATE_BUS_NAME = "kelo_late_session_bus";
// How often, and how far apart, a silent bus is looked at again: a minute in all, long
// enough for a socket-activated bus at login.
constexpr int LATE_BUS_CHECKS = 30;
constexpr std::chrono::seconds LATE_BUS_INTERVAL{2};
// A nonce-tcp bus first takes the 16 bytes of its nonce file.
constexpr std::size_t NONCE_BYTES = 16;

// The user's bus address, when it was silent at start.
std::string silent_address;
// User-interface thread only: a late bus was found and connected.
bool late_bus_connected = false;
// Set when the application is about to end: the watch makes no connection past it.
std::atomic<bool> quitting{false};
// The callbacks waiting for a late bus, each with the object whose end cancels it.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> late_bus_waiters;

// Lives on the user-interface thread for the whole run, so that the watching thread
// may post to it whenever it finds the bus.
QObject* relay() {
    static QObject* r = new QObject;
    return r;
}

// The value of key in one "transport:key=value,..." entry, its %-escapes undone.
std::optional<std::string> address_value(const std::string& entry, const std::string& key) {
    const size_t colon = entry.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    size_t pos = colon + 1;
    while (pos <= entry.size()) {
        size_t end = entry.find(',', pos);
        if (end == std::string::npos)
            end = entry.size();
        const std::string pair = entry.substr(pos, end - pos);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.compare(0, eq, key) == 0) {
            std::string value;
            const std::string raw = pair.substr(eq + 1);
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '%' && i + 2 < raw.size()) {
                    value +=
                        static_cast<char>(std::strtol(raw.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                } else {
                    value += raw[i];
                }
            }
            return value;
        }
        pos = end + 1;
    }
    return std::nullopt;
}

// What a connection attempt found: a socket, nobody listening, or a listener that does
// not take the connection (its queue full, or no reply to the connect in time).
struct Connected {
    int fd = -1;
    bool stuck = false;
};

// Waits for a non-blocking connect to finish until the deadline.
Connected finish_connect(int fd, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd, POLLOUT, 0};
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            return {};
        }
        return {fd, false};
    }
    close(fd);
    return {-1, true};
}

// Connects to a unix socket (abstract when the name starts with '\0') without waiting.
// A full listen queue (EAGAIN) is a daemon that stopped taking connections.
Connected connect_unix(const std::string& name) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (name.empty() || name.size() >= sizeof addr.sun_path)
        return {};
    std::memcpy(addr.sun_path, name.data(), name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                            (name[0] == '\0' ? 0 : 1));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        const bool stuck = errno == EAGAIN;
        close(fd);
        return {-1, stuck};
    }
    return {fd, false};
}

// Connects to a TCP bus without waiting past the deadline, trying each address the
// host name has, as libdbus does.
Connected connect_tcp(const std::string& entry, Clock::time_point deadline) {
    const std::string host = address_value(entry, "host").value_or("localhost");
    const std::optional<std::string> port = address_value(entry, "port");
    if (!port)
        return {};
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    const std::string family = address_value(entry, "family").value_or("");
    hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port->c_str(), &hints, &found) != 0)
        return {};
    Connected result;
    for (addrinfo* a = found; a && result.fd < 0 && !result.stuck; a = a->ai_next) {
        const int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            result = {fd, false};
        else if (errno == EINPROGRESS)
            result = finish_connect(fd, deadline);
        else
            close(fd);
    }
    freeaddrinfo(found);
    return result;
}

bool send_all(int fd, const std::string& bytes, Clock::time_point deadline) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
            (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The handshake's first line: a nul byte, then the user id as hex-coded decimal text.
std::string auth_line() {
    static const char* DIGITS = "0123456789abcdef";
    std::string line(1, '\0');
    line += "AUTH EXTERNAL ";
    for (unsigned char c : std::to_string(getuid())) {
        line += DIGITS[c >> 4];
        line += DIGITS[c & 15];
    }
    return line + "\r\n";
}

// Whether anything answers the first step of the bus's handshake on that socket by the
// deadline; what goes first (a nonce) is sent before.
bool socket_answers(int fd, const std::string& first, Clock::time_point deadline) {
    if (!send_all(fd, first + auth_line(), deadline))
        return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char reply[64];
    return recv(fd, reply, sizeof reply, MSG_DONTWAIT) > 0;
}

// The nonce a nonce-tcp bus expects first; nothing when its file cannot be read.
std::optional<std::string> read_nonce(const std::string& entry) {
    const std::optional<std::string> file = address_value(entry, "noncefile");
    if (!file)
        return std::nullopt;
    const int fd = open(file->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string nonce(NONCE_BYTES, '\0');
    const ssize_t n = read(fd, nonce.data(), nonce.size());
    close(fd);
    if (n != static_cast<ssize_t>(NONCE_BYTES))
        return std::nullopt;
    return nonce;
}

// Looks at the bus again now and then; connects and tells the user-interface thread
// once it answers.
void watch_for_late_bus(std::string address) {
    QObject* to = relay();
    std::thread([address = std::move(address), to] {
        for (int check = 0; check < LATE_BUS_CHECKS && !quitting; ++check) {
            std::this_thread::sleep_for(LATE_BUS_INTERVAL);
            if (quitting ||
                probe_session_bus(address, LinuxDesktop::BUS_ANSWER_LIMIT) != BusProbe::answers)
                continue;
            const QDBusConnection bus = QDBusConnection::connectToBus(
                QString::fromStdString(address), QString::fromLatin1(LATE_BUS_NAME));
            if (!bus.isConnected()) {
                QDBusConnection::disconnectFromBus(QString::fromLatin1(LATE_BUS_NAME));
                continue;
            }
            QMetaObject::invokeMethod(
                to,
                [] {
                    late_bus_connected = true;
                    auto waiting = std::move(late_bus_waiters);
                    late_bus_waiters.clear();
                    for (auto& [context, call] : waiting)
                        if (context)
                            call();
                },
                Qt::QueuedConnection);
            return;
        }
    }).detach();
}
} // namespace

BusProbe probe_session_bus(const std::string& address, std::chrono::milliseconds limit) {
    size_t pos = 0;
    // libdbus tries the entries in turn; the first that connects is the bus.
    while (pos <= address.size()) {
        size_t end = address.find(';', pos);
        if (end == std::string::npos)
            end = address.size();
        const std::string entry = address.substr(pos, end - pos);
        pos = end + 1;
        if (entry.empty())
            continue;
        const auto deadline = Clock::now() + limit;
        Connected c;
        std::string first;
        if (entry.rfind("unix:", 0) == 0) {
            std::string name;
            if (auto path = address_value(entry, "path"))
                name = *path;
            else if (auto abstract = address_value(entry, "abstract"))
                name = std::string(1, '\0') + *abstract;
            else
                return BusProbe::answers; // a runtime or temporary folder: libdbus's
            c = connect_unix(name);
        } else if (entry.rfind("tcp:", 0) == 0) {
            c = connect_tcp(entry, deadline);
        } else if (entry.rfind("nonce-tcp:", 0) == 0) {
            const std::optional<std::string> nonce = read_nonce(entry);
            if (!nonce)
                return BusProbe::answers; // libdbus finds the same and fails at once
            first = *nonce;
            c = connect_tcp(entry, deadline);
        } else {
            return BusProbe::answers; // a transport not looked into here
        }
        if (c.stuck)
            return BusProbe::silent;
        if (c.fd < 0)
            continue;
        const bool answers = socket_answers(c.fd, first, deadline);
        close(c.fd);
        return answers ? BusProbe::answers : BusProbe::silent;
    }
    return BusProbe::absent;
}

void LinuxDesktop::guard_session_bus() {
    // Without an address libdbus takes the runtime folder's bus socket.
    std::string address;
    if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env)
        address = env;
    else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        address = "unix:path=" + std::string(runtime) + "/bus";
    else
        return;
    // Where nothing listens libdbus fails at once (or starts a bus) as before.
    if (probe_session_bus(address, BUS_ANSWER_LIMIT) != BusProbe::silent)
        return;
    // Qt's own users of the bus (the accessibility bridge) and ours then find
    // no bus at once instead of waiting for an answer that never comes.
    silent_address = address;
    ToolkitEnvironment::set("DBUS_SESSION_BUS_ADDRESS", NO_BUS_ADDRESS);
}

void LinuxDesktop::toolkit_started() {
    if (silent_address.empty())
        return;
    // Qt keeps its session-bus connection, connected or not, for the whole run: made
    // now, against the address that refuses at once, the user's address can go back
    // into the environment without Qt ever waiting on the silent bus.
    (void)QDBusConnection::sessionBus();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, relay(), [] { quitting = true; });
    watch_for_late_bus(silent_address);
}

QDBusConnection session_bus() {
    if (late_bus_connected)
        return QDBusConnection(QString::fromLatin1(LATE_BUS_NAME));
    return QDBusConnection::sessionBus();
}

void when_session_bus_answers(QObject* context, std::function<void()> call) {
    if (!silent_address.empty() && !late_bus_connected)
        late_bus_waiters.emplace_back(context, std::move(call));
}
