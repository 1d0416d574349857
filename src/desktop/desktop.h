// The desktop seam: what the platform offers beyond Qt.
#pragma once

#include "desktop/win32_api.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

class QColor;
class QWidget;

class Desktop {
  public:
    virtual ~Desktop() = default;
    // The Win32 function table, or null where the platform has none.
    virtual const Win32Api* win32() const { return nullptr; }
    // Keep-awake where Win32 is missing (the session bus and the compositor on Linux),
    // for the program's window.
    virtual void inhibit_sleep(QWidget* window) { (void)window; }
    virtual void release_sleep() {}
    // The application's identity where Win32 is missing (the desktop-file name on Linux).
    virtual void set_identity() {}
    // Folder of the installed program's data files, or empty.
    virtual QString data_dir() const { return {}; }
    // Folder of the running executable, or empty.
    virtual QString executable_dir() const { return QCoreApplication::applicationDirPath(); }
    // The window manager sizes, places and unframes a full-screen window itself (an X11
    // manager that announces the state): a resize or move from the program while it
    // does would make Qt withdraw the state. Otherwise the program sizes the window.
    virtual bool window_manager_fullscreen() const { return false; }
    // The dark frame where Win32 is missing and the desktop draws the frame: the hints an
    // X11 window manager takes from the window, the colour scheme KWin takes on Wayland.
    virtual void apply_dark_frame(QWidget* window) { (void)window; }
    // The compositor alone places and sizes windows (Wayland): the program switches the
    // Qt's full-screen state and nothing else, and Qt gives the window back the size
    // it had when the compositor ends the state.
    virtual bool compositor_fullscreen() const { return false; }
    // The title bar's colours where Win32 is missing and the program draws the bar
    // itself (Qt's client-side bar on Wayland); elsewhere the desktop's own frame stays.
    virtual void theme_title_bar(const QColor& bar, const QColor& text) {
        (void)bar;
        (void)text;
    }
};

// Does nothing: the tests' default, and platforms with nothing to offer.
class NullDesktop final : public Desktop {};

// Windows: everything goes through the function table the loader filled.
class Win32Desktop : public Desktop {
  public:
    explicit Win32Desktop(const Win32Api& api) : _api(api) {}
    const Win32Api* win32() const override { return &_api; }

  private:
    Win32Api _api;
};
