// Full screen on the window's monitor.
#include "clock_app/clock_app.h"

void MinimalistClockApp::toggle_fullscreen() {}
std::array<int, 4> MinimalistClockApp::_get_monitor_bounds() const {
    return {0, 0, 0, 0};
}
