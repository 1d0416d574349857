// The countdown timer: its tick branch, its settings section and applying them.
#include "clock_app/clock_app.h"

void MinimalistClockApp::_tick_timer() {}
void MinimalistClockApp::apply_timer_settings() {}
void MinimalistClockApp::_build_timer_section(QGroupBox*, QVBoxLayout*) {}
