// WindowButton: the window's own buttons, made from their designs.
#include "window_controls/window_button.h"

#include "window_controls/space_for_the_mode.h"

#include <QFont>

// Turns a fixed design into a QPushButton, passes its clicks to a stored callback and leaves its
// position to the window. place_in has to run first, because show, hide and shown use the window
// and button pointers it sets. on_click may come before or after it: the callback is looked up at
// each click, and a click without one does nothing.
const WindowButton::Design STOP_ALARM_BUTTON{
    .text = "  \xF0\x9F\x9B\x91  Stop Alarm  ",
    .object_name = "dynamic_island_btn",
    .accessible_name = "Stop Alarm",
    .point_size = 11,
    .bold = true,
    .flat = true,
    .colours = {"#1C1A19", "#FFFFFF", "#2E2B2A", "#2E2B2A", "#FFFFFF"},
    .pad_v = 8,
    .pad_h = 18,
    .relx = 0.5,
    .rely = 0.03,
    .anchor = Anchor::north,
    .width = 0,
    .height = 0,
};

const WindowButton::Design SETTINGS_BUTTON{
    .text = "\xE2\x9A\x99",
    .object_name = "toggle_btn",
    .accessible_name = "Settings",
    .point_size = 16,
    .bold = false,
    .flat = false,
    .colours = {"#22201E", "white", "#35322F", "#33302E", "white"},
    .pad_v = 0,
    .pad_h = 0,
    .relx = 0.97,
    .rely = 0.92,
    .anchor = Anchor::south_east,
    .width = 40,
    .height = 40,
};

void WindowButton::place_in(MainWindow* window) {
    _window = window;
    _button = new QPushButton(QString::fromUtf8(_design.text), window);
    _button->setObjectName(_design.object_name);
    _button->setAccessibleName(_design.accessible_name);
    QFont f("Times New Roman", _design.point_size);
    f.setBold(_design.bold);
    _button->setFont(f);
    _button->setStyleSheet(window_button_style(_design.colours, _design.pad_v, _design.pad_h));
    _button->setFlat(_design.flat);
    // Reached with Tab, by those who cannot see it too; Space keeps acting on the mode.
    _button->setFocusPolicy(Qt::TabFocus);
    keep_space_for_the_mode(_button);
    // The lambda holds this, so the WindowButton must live as long as its button can be clicked.
    // With the button as context, Qt drops the connection when the button is deleted.
    QObject::connect(_button, &QPushButton::clicked, _button, [this] {
        if (_clicked)
            _clicked();
    });
    // Qt shows children together with their parent unless they were hidden explicitly, so without
    // this the button could appear before show() places it.
    _button->hide();
}

void WindowButton::on_click(std::function<void()> clicked) {
    _clicked = std::move(clicked);
}

void WindowButton::show() {
    _window->place(_button, _design.relx, _design.rely, _design.anchor, _design.width,
                   _design.height);
}

void WindowButton::hide() {
    _window->unplace(_button);
}

bool WindowButton::shown() const {
    return _window->is_placed(_button);
}
