// Keeping the display awake while the clock runs.
#include "clock_app/clock_app.h"

void MinimalistClockApp::prevent_display_sleep() {}
void MinimalistClockApp::allow_display_sleep() {}
