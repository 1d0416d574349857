// A Qt window as Win32 sees it.
#pragma once

#include "desktop/win32_api.h"

#include <array>
#include <optional>

class Desktop;
class QWidget;

// The native handle of a Qt window, as a Win32 window handle.
win32::HWND native_handle(QWidget* window);

// The bounds of the monitor nearest the window through Win32, in Qt's logical
// pixels (Win32 reports device pixels; the two agree only at 96 DPI), or nothing when the
// platform has no table or the query fails.
std::optional<std::array<int, 4>> win32_monitor_bounds(const Desktop& desktop, QWidget* window);
