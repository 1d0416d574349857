// The progress bar under the digits.
#include "clock_app/clock_app.h"

void MinimalistClockApp::redraw_progress_bar() {}
void MinimalistClockApp::toggle_timer_progress() {}
void MinimalistClockApp::toggle_pomo_progress() {}
void MinimalistClockApp::toggle_interval_progress() {}
