// KWin's frame in the window's own colours on Wayland: the colour scheme its server-side
// decoration takes for the window's surface (KWin's server-decoration palette protocol).
#pragma once

#include "desktop/surface_follower_wayland.h"

#include <QByteArray>

struct org_kde_kwin_server_decoration_palette_manager;
struct org_kde_kwin_server_decoration_palette;

class WaylandDecorationPalette final : public WaylandSurfaceFollower {
  public:
    // scheme: the colour-scheme file's absolute path. Does nothing where the compositor
    // offers no such protocol (every compositor but KWin).
    WaylandDecorationPalette(QWidget* window, QByteArray scheme);
    ~WaylandDecorationPalette() override;

    void on_global(wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) override;

  private:
    bool ready() const override { return _manager != nullptr; }
    void attach(wl_surface* surface) override;
    void detach() override;

    QByteArray _scheme;
    org_kde_kwin_server_decoration_palette_manager* _manager = nullptr;
    org_kde_kwin_server_decoration_palette* _palette = nullptr;
};
