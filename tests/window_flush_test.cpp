// Which connections to the display server get the widened send buffer: local sockets
// only, never TCP, whose send buffer the kernel tunes itself.
#include "display/window_flush.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A descriptor closed when the case ends.
struct Socket {
    explicit Socket(int fd) : fd(fd) {}
    ~Socket() {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

TEST(WindowFlush, OnlyALocalSocketCountsAsLocal) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Socket a(pair[0]), b(pair[1]);
    EXPECT_TRUE(is_local_socket(a.fd));

    // A TCP connection over loopback, as DISPLAY=localhost:0 or ssh -X makes.
    Socket listener(::socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_GE(listener.fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener.fd, 1), 0);
    ASSERT_EQ(::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    Socket client(::socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_EQ(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(is_local_socket(client.fd));
    EXPECT_FALSE(is_local_socket(listener.fd));

    Socket v6(::socket(AF_INET6, SOCK_STREAM, 0));
    if (v6.fd >= 0)
        EXPECT_FALSE(is_local_socket(v6.fd));

    // Not a socket at all, and no descriptor.
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    Socket r(pipe_ends[0]), w(pipe_ends[1]);
    EXPECT_FALSE(is_local_socket(r.fd));
    EXPECT_FALSE(is_local_socket(-1));
}

} // namespace
