// The daily alarm: ring check, timeout, stop button, its section and saving it.
#include "clock_app/clock_app.h"

void MinimalistClockApp::_alarm_steps(const LocalDateTime&) {}
void MinimalistClockApp::_tick_alarm() {}
void MinimalistClockApp::stop_alarm() {}
void MinimalistClockApp::apply_alarm_settings() {}
void MinimalistClockApp::_build_alarm_section(QGroupBox*, QVBoxLayout*) {}
