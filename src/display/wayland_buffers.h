// How the window's frames reach a Wayland compositor.
#pragma once

// Before the application object exists (Qt's wayland platform reads it once): frames
// go to the compositor in shared memory where it draws the windows' frames itself, unless
// the user chose a client-buffer integration.
void choose_wayland_buffers();
