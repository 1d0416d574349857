// The mode bar for screen readers: a slider over the six modes, named by the current
// one, whose value is the mode's place on the bar.
#pragma once

#include "modes/mode.h"

class QWidget;

// The objectName the slider is found by.
inline constexpr char MODE_BAR_CANVAS_NAME[] = "bottom_canvas";

// Screen readers find widget, named MODE_BAR_CANVAS_NAME, as that slider (through a
// factory of Qt's accessibility); a plain interface Qt made for it before is replaced.
void make_mode_slider(QWidget* widget);

// Names the slider by mode, then gives it the mode's place; each change raises Qt's
// accessibility event, the name's first.
void tell_mode_slider(QWidget* widget, Mode mode);
