// The colour scheme KWin's server-side decoration takes for the window's Wayland surface.
#include "desktop/decoration_palette_wayland.h"

#include <cstring>
#include <utility>
#include <wayland-client.h>

#include "server-decoration-palette-client-protocol.h"

WaylandDecorationPalette::WaylandDecorationPalette(QWidget* window, QByteArray scheme)
    : WaylandSurfaceFollower(window), _scheme(std::move(scheme)) {}

WaylandDecorationPalette::~WaylandDecorationPalette() {
    release_surface();
    if (_manager)
        org_kde_kwin_server_decoration_palette_manager_destroy(_manager);
}

void WaylandDecorationPalette::on_global(wl_registry* registry, uint32_t name,
                                         const char* interface, uint32_t) {
    if (std::strcmp(interface, org_kde_kwin_server_decoration_palette_manager_interface.name) != 0)
        return;
    if (_manager)
        org_kde_kwin_server_decoration_palette_manager_destroy(_manager);
    _manager = static_cast<org_kde_kwin_server_decoration_palette_manager*>(wl_registry_bind(
        registry, name, &org_kde_kwin_server_decoration_palette_manager_interface, 1));
    follow_surface();
}

void WaylandDecorationPalette::attach(wl_surface* surface) {
    _palette = org_kde_kwin_server_decoration_palette_manager_create(_manager, surface);
    org_kde_kwin_server_decoration_palette_set_palette(_palette, _scheme.constData());
}

void WaylandDecorationPalette::detach() {
    if (_palette) {
        org_kde_kwin_server_decoration_palette_release(_palette);
        _palette = nullptr;
    }
}
