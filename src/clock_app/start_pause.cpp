// Start and pause: presses on the display and the Space key.
#include "clock_app/clock_app.h"

bool MinimalistClockApp::handle_display_click(QEvent*) {
    return true;
}
void MinimalistClockApp::handle_spacebar() {}
bool MinimalistClockApp::is_paused_active() const {
    return false;
}
