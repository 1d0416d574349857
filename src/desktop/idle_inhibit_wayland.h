// Keep-awake on Wayland: an idle inhibitor on the window's surface, through the
// compositor's idle-inhibit protocol, for as long as the window is shown.
#pragma once

#include "desktop/surface_follower_wayland.h"

struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

class WaylandIdleInhibit final : public WaylandSurfaceFollower {
  public:
    // Follows the window's surface from now on; does nothing where the compositor
    // offers no idle inhibition. The compositor's offer arrives with its next events.
    explicit WaylandIdleInhibit(QWidget* window);
    ~WaylandIdleInhibit() override;

    // The compositor offers the protocol.
    bool available() const { return _manager != nullptr; }
    // An inhibitor is on the window's current surface.
    bool holds() const { return _inhibitor != nullptr; }

    void on_global(wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) override;

  private:
    bool ready() const override { return _manager != nullptr; }
    void attach(wl_surface* surface) override;
    void detach() override;

    zwp_idle_inhibit_manager_v1* _manager = nullptr;
    zwp_idle_inhibitor_v1* _inhibitor = nullptr;
};
