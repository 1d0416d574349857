// The keyboard focus mark on the window's own Tab stops (the time, the buttons).
#pragma once

#include <initializer_list>

class QWidget;

// An amber ring just outside whichever of targets holds the keyboard focus, once it came
// there by the keyboard (Tab, Backtab, a shortcut), drawn by one Qt focus frame that
// follows the focus (and stays out of the accessibility tree).
void mark_focus_on(QWidget* window, std::initializer_list<QWidget*> targets);
