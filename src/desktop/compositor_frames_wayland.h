// Whether the Wayland compositor draws the windows' frames itself.
#pragma once

#include <chrono>

// Before the application object exists: asks the compositor that WAYLAND_DISPLAY names
// (or the default socket) for its globals on a connection of its own, waiting at most
// limit. True where it offers server-side decorations (xdg-decoration, as sway and KWin
// do); false where it offers none (Mutter), where nothing answers in time, or where no
// Wayland compositor runs.
bool compositor_draws_frames(std::chrono::milliseconds limit);
