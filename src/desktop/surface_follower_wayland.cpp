// Follows the window's Wayland surface through Qt's shows, hides and new surfaces.
#include "desktop/surface_follower_wayland.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace {
void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
    static_cast<WaylandSurfaceFollower*>(data)->on_global(registry, name, interface, version);
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

QPlatformNativeInterface* native() {
    return QGuiApplication::platformNativeInterface();
}
} // namespace

WaylandSurfaceFollower::WaylandSurfaceFollower(QWidget* window) : _widget(window) {
    if (!native() || !window)
        return;
    _display = static_cast<wl_display*>(native()->nativeResourceForIntegration("wl_display"));
    if (!_display)
        return;
    // The registry lives on Qt's own queue, which its event threads read and
    // the interface thread dispatches: the globals arrive with the next events (after the
    // subclass is made), and nothing here reads the connection itself.
    _registry = wl_display_get_registry(_display);
    wl_registry_add_listener(_registry, &REGISTRY_LISTENER, this);
    wl_display_flush(_display);
    _widget->installEventFilter(this);
    watch_window();
}

WaylandSurfaceFollower::~WaylandSurfaceFollower() {
    if (_registry)
        wl_registry_destroy(_registry);
    flush();
}

void WaylandSurfaceFollower::flush() {
    if (_display)
        wl_display_flush(_display);
}

void WaylandSurfaceFollower::watch_window() {
    QWindow* window = _widget ? _widget->windowHandle() : nullptr;
    if (window == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    release_surface();
    _window = window;
    if (_window)
        _window->installEventFilter(this);
}

bool WaylandSurfaceFollower::eventFilter(QObject* watched, QEvent* event) {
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
            release_surface();
            break;
        case QEvent::PlatformSurface:
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
                release_surface();
            break;
        default:
            break;
        }
    }
    return false;
}

void WaylandSurfaceFollower::follow_surface() {
    if (!ready() || !_window || !_window->isVisible() || !_window->handle())
        return;
    auto* surface = static_cast<wl_surface*>(native()->nativeResourceForWindow("surface", _window));
    if (surface == _surface)
        return;
    release_surface();
    if (!surface)
        return;
    _surface = surface;
    attach(surface);
    flush();
}

void WaylandSurfaceFollower::release_surface() {
    if (_surface) {
        detach();
        flush();
    }
    _surface = nullptr;
}
