// The Win32 window touches (dark title bar, icons, taskbar identity, keep-awake,
// monitor bounds) written against the function table, without Qt.
//
// Every function takes the table by pointer: null, or a null entry, means the
// platform lacks it and the operation stops there without effect.
#pragma once

#include "desktop/win32_api.h"

#include <array>
#include <optional>
#include <string_view>

namespace win32 {

constexpr EXECUTION_STATE KEEP_AWAKE_STATE =
    ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
constexpr EXECUTION_STATE ALLOW_SLEEP_STATE = ES_CONTINUOUS;
constexpr UINT FRAME_REFRESH_FLAGS =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

// "#RRGGBB" as a COLORREF (red in the low byte); nothing for any other text.
std::optional<COLORREF> _hex_to_colorref(std::string_view text);

// The frame that carries the title bar: the parent of Qt's window, or that
// window itself when it has none. 0 when it cannot be found.
HWND main_window_handle(const Win32Api* api, HWND native);

struct TitleBarColours {
    std::string_view caption, text, border;
};
// Dark mode (attribute 20, or 19 where 20 is refused), the three colours, a frame refresh.
void apply_dark_title_bar(const Win32Api* api, HWND native, const TitleBarColours& colours);

// The process's own identity in the taskbar. False when the function is missing.
bool set_app_user_model_id(const Win32Api* api, LPCWSTR id);

// Loads the icon file at 16 and 32 pixels and gives both to the window.
void set_window_icons(const Win32Api* api, HWND native, LPCWSTR icon_path);

// Keep-awake flags for the calling thread. False when the function is missing.
bool set_execution_state(const Win32Api* api, EXECUTION_STATE flags);

// Left, top, width and height of the monitor nearest the window, or nothing.
std::optional<std::array<int, 4>> monitor_bounds(const Win32Api* api, HWND native);

} // namespace win32
