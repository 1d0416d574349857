// Keep-awake on Wayland: the window's surface carries an idle inhibitor while shown.
#include "desktop/idle_inhibit_wayland.h"

#include <cstring>
#include <wayland-client.h>

#include "idle-inhibit-unstable-v1-client-protocol.h"

// The base class decides when attach() and detach() run; this code binds the compositor's manager
// and keeps one inhibitor on the current surface. Nothing attaches before on_global() has bound
// the manager, since ready() tests it.
WaylandIdleInhibit::WaylandIdleInhibit(QWidget* window) : WaylandSurfaceFollower(window) {}

WaylandIdleInhibit::~WaylandIdleInhibit() {
    // Needed here: once the base destructor runs, the virtual detach() no longer reaches this
    // class.
    release_surface();
    if (_manager)
        zwp_idle_inhibit_manager_v1_destroy(_manager);
}

void WaylandIdleInhibit::on_global(wl_registry* registry, uint32_t name, const char* interface,
                                   uint32_t) {
    if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) != 0)
        return;
    // A repeated announcement replaces the manager but keeps the current inhibitor, as
    // follow_surface() returns early for an unchanged surface.
    if (_manager)
        zwp_idle_inhibit_manager_v1_destroy(_manager);
    _manager = static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
    // The window may already be shown by now, with no further event due to trigger the attach.
    follow_surface();
}

void WaylandIdleInhibit::attach(wl_surface* surface) {
    _inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(_manager, surface);
}

void WaylandIdleInhibit::detach() {
    if (_inhibitor) {
        zwp_idle_inhibitor_v1_destroy(_inhibitor);
        // holds() reports this pointer, so it must not outlive the inhibitor.
        _inhibitor = nullptr;
    }
}
