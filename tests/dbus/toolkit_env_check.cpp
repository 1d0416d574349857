// What the program changes in its environment for Qt alone (the bus address
// of a silent bus, the X flush, the session manager, the Wayland buffers) is the user's
// own again once Qt has started, and Qt stays off the silent bus even so. One
// start per process: ctest runs it with and without a user's own QT_XCB_NO_MITSHM.
#include "desktop/desktop_linux.h"
#include "desktop/session_manager.h"
#include "desktop/toolkit_environment.h"
#include "display/wayland_buffers.h"
#include "display/window_flush.h"

#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(ToolkitEnvironment, TheUsersOwnComesBackOnceTheToolkitStarted) {
    // A frozen bus: it takes connections into its queue and never answers.
    char folder[] = "/tmp/kelo-env-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/bus";
    const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.data(), path.size());
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(silent, 16), 0);

    const std::string bus = "unix:path=" + path;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    setenv("SESSION_MANAGER", "local/nowhere:@/tmp/.ICE-unix/1,unix/nowhere:/tmp/.ICE-unix/1", 1);
    const auto users_flush = env("QT_XCB_NO_MITSHM");
    const auto users_manager = env("SESSION_MANAGER");
    unsetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION");

    // As main does it.
    choose_window_flush();
    choose_wayland_buffers();
    LinuxDesktop::guard_session_bus();
    stay_out_of_session_management();
    // What Qt reads while it starts.
    EXPECT_NE(env("DBUS_SESSION_BUS_ADDRESS"), bus);
    EXPECT_EQ(env("QT_XCB_NO_MITSHM"), users_flush ? users_flush : std::string("1"));
    EXPECT_EQ(env("SESSION_MANAGER"), std::nullopt);
    // Qt runs offscreen here: its Wayland variable is left alone, no compositor asked.
    EXPECT_EQ(env("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"), std::nullopt);
    int argc = 1;
    char name[] = "toolkit_env_check";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    LinuxDesktop::toolkit_started();
    ToolkitEnvironment::restore();

    // What a child of the program would get: the user's own.
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), bus);
    EXPECT_EQ(env("QT_XCB_NO_MITSHM"), users_flush);
    EXPECT_EQ(env("SESSION_MANAGER"), users_manager);
    EXPECT_EQ(env("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"), std::nullopt);
    // And Qt's session bus is still none, not the silent one (which would hang
    // this call until the library's own timeout).
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());

    close(silent);
    QDir(folder).removeRecursively();
}

} // namespace
