// The program's window on the desktop: full screen, the dark title bar, the icon and the
// identity, keeping the display awake.
#pragma once

#include "desktop/win32_window.h"
#include "seams/scheduler.h"

#include <QPoint>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Desktop;
class EventRouter;
class QObject;
class QWidget;

class WindowFrame {
  public:
    // The colours are kept as given: texts that live as long as the program.
    WindowFrame(QWidget* window, Desktop& desktop, Scheduler& scheduler,
                win32::TitleBarColours colours);
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    // Full screen on the monitor that holds the window, or back to the earlier geometry.
    void toggle_fullscreen();
    bool is_fullscreen() const { return _is_fullscreen; }
    // The window's geometry text just before full screen last began ("850x500" before).
    const std::string& normal_geometry() const { return _normal_geometry; }
    // The inside's offset in the frame at that moment.
    QPoint normal_frame_offset() const { return _normal_frame_offset; }
    // Left edge, top edge, width and height of the monitor nearest the window.
    std::array<int, 4> monitor_bounds() const;

    // The title bar in the display's colours, in the desktop's own way.
    void apply_dark_title_bar();
    // Applies it again 1 ms after the window is shown, gains the focus or takes a new
    // size; a second call adds nothing.
    void install_title_theme_hooks(EventRouter& router);
    bool title_theme_hooks_installed() const { return _title_theme_bound; }
    // The window's size when a new size last applied it; nothing before.
    std::optional<std::pair<int, int>> last_themed_size() const { return _last_cfg_size; }
    // Applies it again at 50, 150, 300, 600 and 1000 ms after the window is first shown;
    // the ids are kept until the cancel at close.
    void schedule_title_bar_retries();
    void cancel_title_bar_retries();
    const std::vector<TimerId>& title_bar_retry_ids() const { return _title_theme_retry_ids; }

    // The identity for the taskbar, then the icon from the first place that has one
    // (desktop/app_icon.cpp).
    void set_app_icon();
    // While the window is up the display does not sleep (desktop/display_sleep.cpp).
    void keep_display_awake();
    void allow_display_sleep();

  private:
    bool _on_map_apply_theme(QObject* origin);
    bool _on_focus_apply_theme(QObject* origin);
    bool _on_configure_apply_theme(QObject* origin);
    void _schedule_theme();

    QWidget* _window;
    Desktop& _desktop;
    Scheduler& _scheduler;
    win32::TitleBarColours _colours;
    bool _is_fullscreen = false;
    std::string _normal_geometry = "850x500";
    // The text holds the frame's corner, which a window without its frame yet cannot
    // be moved to.
    QPoint _normal_frame_offset;
    bool _title_theme_bound = false;
    std::vector<TimerId> _title_theme_retry_ids;
    std::optional<std::pair<int, int>> _last_cfg_size;
};
