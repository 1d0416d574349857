// The stop-alarm button that floats at the top of the window while an alarm rings
// outside alarm mode.
#pragma once

#include <QPushButton>
#include <functional>

class MainWindow;

// "Stop Alarm" ("dynamic_island_btn"): reached with Tab, clicked by the mouse, Return or
// Enter; Space leaves it for the mode.
class StopAlarmButton {
  public:
    StopAlarmButton() = default;
    StopAlarmButton(const StopAlarmButton&) = delete;
    StopAlarmButton& operator=(const StopAlarmButton&) = delete;

    // Makes the button, hidden and not placed, as a child of window.
    void place_in(MainWindow* window);
    // Called on each click.
    void on_click(std::function<void()> clicked);

    // Placed at the window's top centre, which raises it over its siblings.
    void show();
    // Taken off the window and hidden.
    void hide();
    bool shown() const;

    // Read-only: the button itself; after place_in.
    QPushButton* button() const { return _button; }

  private:
    MainWindow* _window = nullptr;
    QPushButton* _button = nullptr; // Qt deletes it with the window
    std::function<void()> _clicked;
};
