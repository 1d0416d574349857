// The Win32 window touches, run against the function table.
#include "desktop/win32_window.h"

#include <climits>
#include <cstdint>

namespace win32 {

namespace {
// Gives -1 for a character that is no hex digit, so callers test the sign; both cases are read,
// 'c' and 'C' alike giving 12.
int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads two characters unchecked, so the caller must pass at least two. "1E" gives 1 * 16 + 14 =
// 30.
std::optional<std::uint32_t> hex_byte(std::string_view two) {
    const int hi = hex_digit(two[0]);
    const int lo = hex_digit(two[1]);
    if (hi < 0 || lo < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(hi * 16 + lo);
}

// Calls the table entry without testing it: the caller must have done so.
void set_dword(const Win32Api& api, HWND hwnd, DWORD attribute, DWORD value) {
    api.DwmSetWindowAttribute(hwnd, attribute, &value, sizeof value);
}
} // namespace

std::optional<COLORREF> _hex_to_colorref(std::string_view text) {
    // The size is tested first, so an empty text never reaches text[0] and the three substr calls
    // below stay in range.
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    const auto r = hex_byte(text.substr(1, 2));
    const auto g = hex_byte(text.substr(3, 2));
    const auto b = hex_byte(text.substr(5, 2));
    if (!r || !g || !b)
        return std::nullopt;
    // Blue goes to the high byte: "#102030" becomes 0x302010.
    return (*b << 16) | (*g << 8) | *r;
}

// A non-null result also proves that api is non-null, which is why the callers below test only the
// handle before reading table entries.
HWND main_window_handle(const Win32Api* api, HWND native) {
    if (!api || !api->GetParent || !native)
        return nullptr;
    const HWND parent = api->GetParent(native);
    return parent ? parent : native;
}

void apply_dark_title_bar(const Win32Api* api, HWND native, const TitleBarColours& colours) {
    const HWND hwnd = main_window_handle(api, native);
    if (!hwnd || !api->DwmSetWindowAttribute)
        return;
    const std::int32_t on = 1;
    // A nonzero HRESULT means the attribute was refused, so the older number is tried.
    if (api->DwmSetWindowAttribute(hwnd, DWMWA_USE_IMMERSIVE_DARK_MODE, &on, sizeof on) != 0)
        api->DwmSetWindowAttribute(hwnd, DWMWA_USE_IMMERSIVE_DARK_MODE_OLD, &on, sizeof on);
    // Systems without the colour attributes refuse them and keep their own colours;
    // the results say nothing the frame refresh depends on.
    const auto caption = _hex_to_colorref(colours.caption);
    const auto text = _hex_to_colorref(colours.text);
    const auto border = _hex_to_colorref(colours.border);
    // One unreadable colour leaves all three unset and skips the frame refresh; the dark mode set
    // above stays.
    if (!caption || !text || !border)
        return;
    set_dword(*api, hwnd, DWMWA_CAPTION_COLOR, *caption);
    set_dword(*api, hwnd, DWMWA_TEXT_COLOR, *text);
    set_dword(*api, hwnd, DWMWA_BORDER_COLOR, *border);
    // The flags make the call ignore the zero position and size and the null order; it only has
    // the frame recalculated.
    if (api->SetWindowPos)
        api->SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, FRAME_REFRESH_FLAGS);
}

bool set_app_user_model_id(const Win32Api* api, LPCWSTR id) {
    if (!api || !api->SetCurrentProcessExplicitAppUserModelID)
        return false;
    // The result is dropped: true tells that the call was made, not that it succeeded.
    api->SetCurrentProcessExplicitAppUserModelID(id);
    return true;
}

void set_window_icons(const Win32Api* api, HWND native, LPCWSTR icon_path) {
    const HWND hwnd = main_window_handle(api, native);
    if (!hwnd || !api->LoadImageW)
        return;
    // The handles are never released: the window uses them as long as the process lives.
    const HANDLE small = api->LoadImageW(nullptr, icon_path, IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
    const HANDLE big = api->LoadImageW(nullptr, icon_path, IMAGE_ICON, 32, 32, LR_LOADFROMFILE);
    if (!api->SendMessageW)
        return;
    // Each size is sent on its own, so one failed load does not hold back the other icon.
    if (small)
        api->SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (big)
        api->SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
}

bool set_execution_state(const Win32Api* api, EXECUTION_STATE flags) {
    if (!api || !api->SetThreadExecutionState)
        return false;
    api->SetThreadExecutionState(flags);
    return true;
}

std::optional<std::array<int, 4>> monitor_bounds(const Win32Api* api, HWND native) {
    const HWND hwnd = main_window_handle(api, native);
    if (!hwnd || !api->MonitorFromWindow || !api->GetMonitorInfoW)
        return std::nullopt;
    const HMONITOR monitor = api->MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    if (!monitor)
        return std::nullopt;
    MONITORINFO info{};
    // GetMonitorInfoW needs the size filled in beforehand and fails without it.
    info.cbSize = sizeof info;
    if (!api->GetMonitorInfoW(monitor, &info))
        return std::nullopt;
    const RECT& r = info.rcMonitor;
    // Widened before subtracting, so extreme edges cannot overflow 32 bits.
    const std::int64_t width = std::int64_t{r.right} - r.left;
    const std::int64_t height = std::int64_t{r.bottom} - r.top;
    // An empty or inverted rectangle would make the window vanish: take Qt's screen.
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    // Left and top may be negative: edges -1920, 0, 0, 1080 give {-1920, 0, 1920, 1080}.
    return std::array<int, 4>{r.left, r.top, static_cast<int>(width), static_cast<int>(height)};
}

} // namespace win32
