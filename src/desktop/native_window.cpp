// The toolkit window's native handle and the Win32 monitor query on it.
#include "desktop/native_window.h"

#include "desktop/desktop.h"
#include "desktop/win32_window.h"

#include <QWidget>

win32::HWND native_handle(QWidget* window) {
    if (!window)
        return nullptr;
    return reinterpret_cast<win32::HWND>(window->winId());
}

std::optional<std::array<int, 4>> win32_monitor_bounds(const Desktop& desktop, QWidget* window) {
    const Win32Api* api = desktop.win32();
    if (!api)
        return std::nullopt;
    return win32::monitor_bounds(api, native_handle(window));
}
