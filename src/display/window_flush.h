// How the window's pixels reach the display server.
#pragma once

// What widen_window_flush asks for: Linux's default limit for users' send buffers.
constexpr int WINDOW_FLUSH_SEND_BUFFER = 212992;

// Chooses, before the application object exists (the platform reads it once), how the
// Qt's backing store is flushed to an X server.
void choose_window_flush();
// Once the application object exists: a send buffer on Qt's X connection that
// holds a frame, so a flush does not wait for the server to read the one before. Only
// on a local socket: over TCP (ssh -X, DISPLAY=host:0) a fixed buffer would turn off
// the kernel's own tuning of it.
void widen_window_flush();

// Whether the socket is a local (AF_UNIX) one.
bool is_local_socket(int fd);
