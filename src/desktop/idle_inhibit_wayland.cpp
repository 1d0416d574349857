// Keep-awake on Wayland: the window's surface carries an idle inhibitor while shown.
#include "desktop/idle_inhibit_wayland.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include "idle-inhibit-unstable-v1-client-protocol.h"

namespace {
// Keeps the display awake by attaching an idle inhibitor to the surface of the watched widget's
// window. The constructor asks for the registry; when the inhibit manager is announced, on_global
// binds it and set_manager tries to attach. Event filters on the widget and its native window do
// the rest: show and expose events lead to follow_surface, hiding and surface destruction lead to
// drop. Manager and surface may turn up in either order, since both paths end in follow_surface,
// which waits until it has the two.
void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) != 0)
        return;
    auto* self = static_cast<WaylandIdleInhibit*>(data);
    self->set_manager(static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1)));
}

// libwayland aborts when an event arrives for a listener slot that is null, so this empty handler
// has to exist.
void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

QPlatformNativeInterface* native() {
    return QGuiApplication::platformNativeInterface();
}
} // namespace

WaylandIdleInhibit::WaylandIdleInhibit(QWidget* window) : _widget(window) {
    if (!native() || !window)
        return;
    // Without a display the object stays inert: no registry is requested and no event filter is
    // installed.
    _display = static_cast<wl_display*>(native()->nativeResourceForIntegration("wl_display"));
    if (!_display)
        return;
    // The registry lives on the toolkit's own queue, which its event threads read and
    // the interface thread dispatches: the manager arrives with the next events, and
    // nothing here reads the connection itself.
    _registry = wl_display_get_registry(_display);
    wl_registry_add_listener(_registry, &REGISTRY_LISTENER, this);
    wl_display_flush(_display);
    _widget->installEventFilter(this);
    // The widget may already have its native window, in which case no further Show event need come
    // to announce it.
    watch_window();
}

WaylandIdleInhibit::~WaylandIdleInhibit() {
    drop();
    if (_manager)
        zwp_idle_inhibit_manager_v1_destroy(_manager);
    if (_registry)
        wl_registry_destroy(_registry);
    if (_display)
        wl_display_flush(_display);
}

void WaylandIdleInhibit::set_manager(zwp_idle_inhibit_manager_v1* manager) {
    if (_manager)
        zwp_idle_inhibit_manager_v1_destroy(_manager);
    _manager = manager;
    follow_surface();
}

void WaylandIdleInhibit::watch_window() {
    QWindow* window = _widget ? _widget->windowHandle() : nullptr;
    if (window == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    // The inhibitor belongs to the previous window's surface, so it goes before the new window is
    // taken over.
    drop();
    _window = window;
    if (_window)
        _window->installEventFilter(this);
}

bool WaylandIdleInhibit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _widget) {
        // The native window exists once the widget is shown, and may be made anew.
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
            watch_window();
            follow_surface();
        }
    } else if (watched == _window) {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Show:
            follow_surface();
            break;
        case QEvent::Hide:
            drop();
            break;
        case QEvent::PlatformSurface:
            // The surface still exists at this moment. Dropping later would leave _surface
            // dangling, and a new surface at the same address would pass for the old one in
            // follow_surface.
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
                drop();
            break;
        default:
            break;
        }
    }
    // False lets the event travel on to its receiver; the filter only watches.
    return false;
}

void WaylandIdleInhibit::follow_surface() {
    if (!_manager || !_window || !_window->isVisible() || !_window->handle())
        return;
    auto* surface = static_cast<wl_surface*>(native()->nativeResourceForWindow("surface", _window));
    // Expose can come many times for one surface; this keeps a second inhibitor from being created
    // over the first.
    if (surface == _surface)
        return;
    drop();
    if (!surface)
        return;
    _surface = surface;
    _inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(_manager, surface);
    wl_display_flush(_display);
}

void WaylandIdleInhibit::drop() {
    if (_inhibitor) {
        zwp_idle_inhibitor_v1_destroy(_inhibitor);
        _inhibitor = nullptr;
        wl_display_flush(_display);
    }
    _surface = nullptr;
}
