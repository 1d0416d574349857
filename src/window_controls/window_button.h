// One of the window's own buttons, the stop-alarm button or the gear: its look, its keys
// (reached with Tab, clicked by the mouse, Return or Enter; Space leaves it for the
// mode), where it is placed, and its click.
#pragma once

#include "window/main_window.h"
#include "window_controls/window_button_style.h"

#include <QPushButton>
#include <functional>

class WindowButton {
  public:
    struct Design {
        const char* text; // UTF-8
        const char* object_name;
        const char* accessible_name;
        int point_size;
        bool bold;
        bool flat;
        WindowButtonColours colours;
        int pad_v, pad_h;
        // Where show() places it; a size of 0 keeps the button's own.
        double relx, rely;
        Anchor anchor;
        int width, height;
    };

    explicit WindowButton(const Design& design) : _design(design) {}
    WindowButton(const WindowButton&) = delete;
    WindowButton& operator=(const WindowButton&) = delete;

    // Makes the button, hidden and not placed, as a child of window.
    void place_in(MainWindow* window);
    // Called on each click.
    void on_click(std::function<void()> clicked);

    // Placed where its design says, which raises it over its siblings.
    void show();
    // Taken off the window and hidden.
    void hide();
    bool shown() const;

    // Read-only: the button itself; after place_in.
    QPushButton* button() const { return _button; }

  private:
    Design _design;
    MainWindow* _window = nullptr;
    QPushButton* _button = nullptr; // Qt deletes it with the window
    std::function<void()> _clicked;
};

// "Stop Alarm" ("dynamic_island_btn") at the window's top centre, shown while an alarm
// rings outside alarm mode.
extern const WindowButton::Design STOP_ALARM_BUTTON;
// "Settings" ("toggle_btn"), the gear in the lower right corner, 40 by 40 px.
extern const WindowButton::Design SETTINGS_BUTTON;
