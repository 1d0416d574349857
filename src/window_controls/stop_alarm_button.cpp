// The stop-alarm button: its look, keys, placement and click.
#include "window_controls/stop_alarm_button.h"

#include "window/main_window.h"
#include "window_controls/space_for_the_mode.h"
#include "window_controls/window_button_style.h"

#include <QFont>

// Builds the stop button hidden, then floats it over the window or takes it off again through
// MainWindow's list of placed widgets, which also answers shown. place_in must run first, since
// the other window calls use the pointers it stores. A click runs whatever callback on_click
// stored last, or nothing if there is none.
void StopAlarmButton::place_in(MainWindow* window) {
    _window = window;
    _button = new QPushButton(QString::fromUtf8("  \xF0\x9F\x9B\x91  Stop Alarm  "), window);
    _button->setObjectName("dynamic_island_btn");
    _button->setAccessibleName("Stop Alarm");
    QFont f("Times New Roman", 11);
    f.setBold(true);
    _button->setFont(f);
    _button->setStyleSheet(
        window_button_style({"#1C1A19", "#FFFFFF", "#2E2B2A", "#2E2B2A", "#FFFFFF"}, 8, 18));
    _button->setFlat(true);
    // Reached with Tab, by those who cannot see it; Space keeps acting on the mode.
    _button->setFocusPolicy(Qt::TabFocus);
    keep_space_for_the_mode(_button);
    QObject::connect(_button, &QPushButton::clicked, _button, [this] {
        if (_clicked)
            _clicked();
    });
    _button->hide();
}

void StopAlarmButton::on_click(std::function<void()> clicked) {
    _clicked = std::move(clicked);
}

void StopAlarmButton::show() {
    // No size is passed, so the size hint holds: 200 wide in a window of 800 by 610 gives x = 400
    // - 100 = 300 and y = 18.
    _window->place(_button, 0.5, 0.03, Anchor::north);
}

void StopAlarmButton::hide() {
    _window->unplace(_button);
}

bool StopAlarmButton::shown() const {
    return _window->is_placed(_button);
}
