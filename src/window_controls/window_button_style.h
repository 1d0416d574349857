// The look of the window's own buttons (the stop-alarm button, the gear): flat, their
// colours for resting, under the mouse and pressed.
#pragma once

#include <QString>

struct WindowButtonColours {
    const char* background;
    const char* text;
    const char* hover_background; // under the mouse, not pressed
    const char* pressed_background;
    const char* pressed_text;
};

// A Qt style sheet for a QPushButton with these colours and padding in pixels.
QString window_button_style(const WindowButtonColours& colours, int pad_v, int pad_h);
