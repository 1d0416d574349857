// What the Linux desktop does to the window's frame. Full screen: a Wayland compositor
// makes it always; an X window manager only when it lists the full-screen state in the
// root window's _NET_SUPPORTED. Without one (a bare X server, or a manager such as twm)
// the program sizes the window to the monitor. The frame: on Wayland Qt's own title bar,
// on X11 the hints that give the manager's frame the window's dark colours.
#include "desktop/desktop_linux.h"

#include "desktop/client_title_bar.h"
#ifdef KELO_HAVE_DECORATION_PALETTE
#include "desktop/decoration_palette_wayland.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#ifdef KELO_HAVE_XCB
#include <xcb/xcb.h>

namespace {
// Asks the server over Qt's own connection; a round trip on each F press.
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

xcb_connection_t* toolkit_connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

void set_text(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
              const QByteArray& value) {
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<uint32_t>(value.size()), value.constData());
}
} // namespace
#endif

bool LinuxDesktop::window_manager_fullscreen() const {
#ifdef KELO_HAVE_XCB
    xcb_connection_t* c = toolkit_connection();
    return c && fullscreen_announced(c);
#else
    return false;
#endif
}

QByteArray LinuxDesktop::dark_scheme_path() const {
    for (const QString& folder : {data_dir(), executable_dir()}) {
        if (folder.isEmpty())
            continue;
        const QFileInfo scheme(QDir(folder).filePath("kelo-timing-dark.colors"));
        if (scheme.isFile())
            return scheme.absoluteFilePath().toUtf8();
    }
    return {};
}

void LinuxDesktop::apply_dark_frame(QWidget* window) {
#ifdef KELO_HAVE_DECORATION_PALETTE
    // KWin on Wayland: the scheme for the window's surface, followed through new surfaces.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Once: the title bar's hooks call this on every show, focus and new size, and
        // the palette follows the window's surfaces itself.
        if (window && !_decoration_palette_asked) {
            _decoration_palette_asked = true;
            if (const QByteArray scheme = dark_scheme_path(); !scheme.isEmpty())
                _decoration_palette = std::make_unique<WaylandDecorationPalette>(window, scheme);
        }
        return;
    }
#endif
#ifdef KELO_HAVE_XCB
    xcb_connection_t* c = toolkit_connection();
    // Only a window that has its native window already; once per native window, since
    // each change makes the manager draw its frame again.
    if (!c || !window || !window->internalWinId() || window->internalWinId() == _dark_frame_window)
        return;
    _dark_frame_window = window->internalWinId();
    const auto id = static_cast<xcb_window_t>(_dark_frame_window);
    // Mutter draws the frame of a window that asks for GTK's dark variant dark.
    set_text(c, id, atom(c, "_GTK_THEME_VARIANT"), atom(c, "UTF8_STRING"), "dark");
    // KWin colours the frame from the colour-scheme file the window names, a path.
    if (const QByteArray scheme = dark_scheme_path(); !scheme.isEmpty())
        set_text(c, id, atom(c, "_KDE_NET_WM_COLOR_SCHEME"), XCB_ATOM_STRING, scheme);
    xcb_flush(c);
#else
    (void)window;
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
