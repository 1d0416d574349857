// The interval trainer: rounds of work and break.
#include "clock_app/clock_app.h"

void MinimalistClockApp::_tick_interval() {}
void MinimalistClockApp::handle_interval_toggle() {}
void MinimalistClockApp::update_interval_state() {}
void MinimalistClockApp::advance_interval_round() {}
void MinimalistClockApp::apply_interval_settings() {}
void MinimalistClockApp::_build_interval_section(QGroupBox*, QVBoxLayout*) {}
