// The window's flush to an X server: through the connection itself.
//
// By default Qt flushes through a shared-memory segment: before each paint it
// waits for the server to be done with the last one (a round trip), and every flush
// sends back a completion event that wakes its event thread and then the user-interface
// thread. A frame of the digit row damages a few tens of kilobytes, which the socket
// carries for less; a whole-window repaint (resize, expose) is rare.
//
// A local socket reports itself writable only while no more than a quarter of its send
// buffer is in flight. At the default buffer a pulse frame's pixels are more than that,
// so the connection's next request waited, asleep, for the server to read the frame:
// one more wake-up per frame. The largest buffer a user may ask for, with only the
// glyphs sent (RowDamage banded), holds a frame of a windowed row. Elsewhere the row's
// one rectangle stays: a painter clipped to many rectangles costs more (measured on
// Wayland), and no socket charges for the gaps there.
#include "display/window_flush.h"

#include "desktop/toolkit_environment.h"
#include "display/digit_label.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#ifndef _WIN32
#include <sys/socket.h>
#endif
#ifdef KELO_HAVE_XCB
#include <xcb/xcb.h>
#endif

void choose_window_flush() {
    // A user's own choice of Qt's variable stands; ours is for Qt
    // alone and taken back once it has started.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        ToolkitEnvironment::set("QT_XCB_NO_MITSHM", QByteArray("1"));
}

bool is_local_socket(int fd) {
#ifdef _WIN32
    (void)fd;
    return false;
#else
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
#endif
}

void widen_window_flush() {
#ifdef KELO_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return;
    const int fd = xcb_get_file_descriptor(c);
    int current = 0;
    socklen_t length = sizeof current;
    // The kernel caps the request at its limit for users and reports it doubled, for
    // its own bookkeeping; a larger buffer already set stays. A TCP socket keeps the
    // kernel's autotuning, which a fixed buffer would end.
    int wanted = WINDOW_FLUSH_SEND_BUFFER;
    if (is_local_socket(fd) && getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &current, &length) == 0 &&
        current < 2 * wanted)
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
    // On a local socket even the widened buffer's quarter is less than the row's bounding
    // rectangle, and a remote one gains from fewer bytes as well: only the glyphs go.
    RowDamage::set_banded(true);
#endif
}
