// The Linux desktop: keep-awake over D-Bus and the compositor's idle inhibition, a session bus that
// does not answer taken as none, identity and data folder.
#include "desktop/desktop_linux.h"
#include "desktop/bus_inhibit_linux.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef KELO_HAVE_WAYLAND
#include "desktop/idle_inhibit_wayland.h"
#endif

namespace {
constexpr const char* DESKTOP_FILE_NAME = "kelo-timing";
// An address the bus library refuses at once, without looking elsewhere for a bus.
constexpr const char* NO_BUS_ADDRESS = "unix:path=/dev/null/no-session-bus";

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

// Connects to a unix socket (abstract when the name starts with '\0') without waiting;
// -1 when nobody listens or the listener's queue is full.
int connect_unix(const std::string& name) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (name.empty() || name.size() >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, name.data(), name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                            (name[0] == '\0' ? 0 : 1));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        close(fd);
        return -1;
    }
    return fd;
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

// Whether anything answers the first step of the bus's handshake on that socket within
// the time limit.
bool socket_answers(int fd, std::chrono::milliseconds limit) {
    const std::string hello = auth_line();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    size_t sent = 0;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, static_cast<short>(sent < hello.size() ? POLLOUT : POLLIN), 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
        if (sent < hello.size()) {
            const ssize_t n = send(fd, hello.data() + sent, hello.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
            continue;
        }
        char reply[64];
        return recv(fd, reply, sizeof reply, 0) > 0;
    }
}
} // namespace

BusProbe probe_session_bus(const std::string& address, std::chrono::milliseconds limit) {
    size_t pos = 0;
    // The library tries the entries in turn; the first that connects is the bus.
    while (pos <= address.size()) {
        size_t end = address.find(';', pos);
        if (end == std::string::npos)
            end = address.size();
        const std::string entry = address.substr(pos, end - pos);
        pos = end + 1;
        if (entry.empty())
            continue;
        if (entry.rfind("unix:", 0) != 0)
            return BusProbe::answers; // a transport not looked into here: left to the library
        std::string name;
        if (auto path = address_value(entry, "path"))
            name = *path;
        else if (auto abstract = address_value(entry, "abstract"))
            name = std::string(1, '\0') + *abstract;
        else
            return BusProbe::answers;
        const int fd = connect_unix(name);
        if (fd < 0)
            continue;
        const bool answers = socket_answers(fd, limit);
        close(fd);
        return answers ? BusProbe::answers : BusProbe::silent;
    }
    return BusProbe::absent;
}

void LinuxDesktop::guard_session_bus() {
    // Without an address the library takes the runtime folder's bus socket.
    std::string address;
    if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env)
        address = env;
    else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        address = "unix:path=" + std::string(runtime) + "/bus";
    else
        return;
    // Where nothing listens the library fails at once (or starts a bus) as before.
    if (probe_session_bus(address, BUS_ANSWER_LIMIT) != BusProbe::silent)
        return;
    // The toolkit's own users of the bus (the accessibility bridge) and ours then find
    // no bus at once instead of waiting for an answer that never comes.
    setenv("DBUS_SESSION_BUS_ADDRESS", NO_BUS_ADDRESS, 1);
}

LinuxDesktop::LinuxDesktop() : _bus_inhibit(std::make_unique<BusSleepInhibit>()) {}

LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::inhibit_sleep(QWidget* window) {
#ifdef KELO_HAVE_WAYLAND
    // The compositor's own inhibition, where it offers one, beside the session's below.
    if (!_surface_inhibit && QGuiApplication::platformName().startsWith("wayland"))
        _surface_inhibit = std::make_unique<WaylandIdleInhibit>(window);
#endif
    // The X id where the window has one already; the services take none as well.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    _bus_inhibit->request(x11 && window ? static_cast<unsigned long>(window->internalWinId()) : 0);
}

void LinuxDesktop::release_sleep() {
#ifdef KELO_HAVE_WAYLAND
    _surface_inhibit.reset();
#endif
    _bus_inhibit->release();
}

bool LinuxDesktop::awaiting_answer() const {
    return _bus_inhibit->awaiting();
}

bool LinuxDesktop::holds_inhibition() const {
    return _bus_inhibit->holds();
}

BusSleepInhibit::Route LinuxDesktop::inhibition_route() const {
    return _bus_inhibit->route();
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
