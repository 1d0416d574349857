// The settings button (the gear): its look, keys, placement and click.
#include "window_controls/settings_button.h"

#include "window/main_window.h"
#include "window_controls/space_for_the_mode.h"
#include "window_controls/window_button_style.h"

#include <QFont>

// Builds the gear button and moves it on and off the window through MainWindow's list of placed
// widgets. shown reads that same list, so no flag is kept here that could disagree with it.
// place_in must run before show, hide or shown, which use the window and button it stores.
void SettingsButton::place_in(MainWindow* window) {
    _window = window;
    _button = new QPushButton(QString::fromUtf8("\xE2\x9A\x99"), window);
    _button->setObjectName("toggle_btn");
    _button->setAccessibleName("Settings");
    _button->setFont(QFont("Times New Roman", 16));
    _button->setStyleSheet(
        window_button_style({"#22201E", "white", "#35322F", "#33302E", "white"}, 0, 0));
    _button->setFocusPolicy(Qt::TabFocus);
    keep_space_for_the_mode(_button);
    // _clicked is read at each click, so on_click may come before or after place_in.
    QObject::connect(_button, &QPushButton::clicked, _button, [this] {
        if (_clicked)
            _clicked();
    });
    _button->hide();
}

void SettingsButton::on_click(std::function<void()> clicked) {
    _clicked = std::move(clicked);
}

void SettingsButton::show() {
    _window->place(_button, 0.97, 0.92, Anchor::south_east, 40, 40);
}

void SettingsButton::hide() {
    _window->unplace(_button);
}

bool SettingsButton::shown() const {
    return _window->is_placed(_button);
}
