// How the window's pixels reach the display server.
#pragma once

// Chooses, before the application object exists (the platform reads it once), how the
// toolkit's backing store is flushed to an X server.
void choose_window_flush();
