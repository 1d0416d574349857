// A Qt window's native handle and the Win32 monitor query on it.
#include "desktop/native_window.h"

#include "desktop/desktop.h"
#include "desktop/win32_window.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {
// Qt's screen for a monitor Win32 reports: Qt keeps each screen's top-left
// corner in device pixels and divides only its size by the screen's pixel ratio. The
// window's own screen where none starts there.
QScreen* screen_at(QPoint device_corner, QWidget* window) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().topLeft() == device_corner)
            return screen;
    return window ? window->screen() : nullptr;
}
} // namespace

win32::HWND native_handle(QWidget* window) {
    if (!window)
        return nullptr;
    return reinterpret_cast<win32::HWND>(window->winId());
}

std::optional<std::array<int, 4>> win32_monitor_bounds(const Desktop& desktop, QWidget* window) {
    const Win32Api* api = desktop.win32();
    if (!api)
        return std::nullopt;
    const auto device = win32::monitor_bounds(api, native_handle(window));
    if (!device)
        return std::nullopt;
    const auto [x, y, w, h] = *device;
    const QScreen* screen = screen_at(QPoint(x, y), window);
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Rounded as Qt rounds a native size into its own pixels.
    const QSize size = (QSizeF(w, h) / ratio).toSize();
    return std::array<int, 4>{x, y, size.width(), size.height()};
}
