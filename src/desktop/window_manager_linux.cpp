// What the Linux desktop does to the window's frame. Full screen: a Wayland compositor
// makes it always; an X window manager only when it lists the full-screen state in the
// root window's _NET_SUPPORTED. Without one (a bare X server, or a manager such as twm)
// the program sizes the window to the monitor. The title bar: on Wayland Qt's own.
#include "desktop/desktop_linux.h"

#include "desktop/client_title_bar.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#ifdef KELO_HAVE_XCB
#include <xcb/xcb.h>

namespace {
// Asks the server over the toolkit's own connection; a round trip on each F press.
bool fullscreen_announced(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return false;
    auto intern = [c](const char* name) {
        // Only if it exists: no atom, no manager that ever named it.
        return xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
    };
    const xcb_intern_atom_cookie_t supported_cookie = intern("_NET_SUPPORTED");
    const xcb_intern_atom_cookie_t fullscreen_cookie = intern("_NET_WM_STATE_FULLSCREEN");
    xcb_atom_t atoms[2] = {XCB_ATOM_NONE, XCB_ATOM_NONE};
    const xcb_intern_atom_cookie_t cookies[2] = {supported_cookie, fullscreen_cookie};
    for (int i = 0; i < 2; ++i) {
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr)) {
            atoms[i] = reply->atom;
            std::free(reply);
        }
    }
    if (atoms[0] == XCB_ATOM_NONE || atoms[1] == XCB_ATOM_NONE)
        return false;
    // A manager announces a few hundred atoms at most.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, screens.data->root, atoms[0], XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return false;
    bool found = false;
    if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = listed[i] == atoms[1];
    }
    std::free(reply);
    return found;
}
} // namespace
#endif

bool LinuxDesktop::window_manager_fullscreen() const {
#ifdef KELO_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && fullscreen_announced(x11->connection());
#else
    return false;
#endif
}

namespace {
bool on_wayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

bool LinuxDesktop::compositor_fullscreen() const {
    // A Wayland client cannot place or size its surface against the compositor's state.
    return on_wayland();
}

void LinuxDesktop::theme_title_bar(const QColor& bar, const QColor& text) {
    // Where the compositor draws no frame (Mutter), Qt draws the bar in the palette's
    // colours; a compositor's own frame (KWin's) is left to it.
    if (on_wayland())
        set_client_title_bar_colours(bar, text);
}
