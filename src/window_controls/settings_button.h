// The gear in the window's lower right corner that opens and closes the settings panel.
#pragma once

#include <QPushButton>
#include <functional>

class MainWindow;

// "Settings" ("toggle_btn"), 40 by 40 px: reached with Tab, clicked by the mouse, Return
// or Enter; Space leaves it for the mode.
class SettingsButton {
  public:
    SettingsButton() = default;
    SettingsButton(const SettingsButton&) = delete;
    SettingsButton& operator=(const SettingsButton&) = delete;

    // Makes the button, hidden and not placed, as a child of window.
    void place_in(MainWindow* window);
    // Called on each click.
    void on_click(std::function<void()> clicked);

    // Placed in the lower right corner, which raises it over its siblings.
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
