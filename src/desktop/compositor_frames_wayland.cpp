// Asks a Wayland compositor, before Qt connects, whether it offers server-side decorations.
#include "desktop/compositor_frames_wayland.h"

#include <cstring>
#include <poll.h>
#include <wayland-client.h>

namespace {
struct Probe {
    bool decorations = false;
    bool done = false;
};

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    // Only the name is looked at: nothing is bound on this connection.
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        static_cast<Probe*>(data)->decorations = true;
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

void on_done(void* data, wl_callback*, uint32_t) {
    static_cast<Probe*>(data)->done = true;
}

const wl_callback_listener SYNC_LISTENER = {on_done};
} // namespace

bool compositor_draws_frames(std::chrono::milliseconds limit) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    Probe probe;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &probe);
    // The sync's answer comes after every global the compositor announces.
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &SYNC_LISTENER, &probe);
    // libwayland-client's roundtrip would wait without end on a frozen compositor.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!probe.done) {
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
            !(p.revents & POLLIN)) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_read_events(display) != 0 || wl_display_dispatch_pending(display) < 0)
            break;
    }
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return probe.done && probe.decorations;
}
