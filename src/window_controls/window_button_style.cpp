// The Qt style sheet of the window's own buttons.
#include "window_controls/window_button_style.h"

QString window_button_style(const WindowButtonColours& c, int pad_v, int pad_h) {
    // Qt's :hover state follows the mouse itself; a press keeps the pressed colours.
    return QString("QPushButton { background-color: %1; color: %2; border: 0px; "
                   "padding: %6px %7px; }"
                   "QPushButton:hover:!pressed { background-color: %3; }"
                   "QPushButton:pressed { background-color: %4; color: %5; }")
        .arg(c.background, c.text, c.hover_background, c.pressed_background, c.pressed_text)
        .arg(pad_v)
        .arg(pad_h);
}
