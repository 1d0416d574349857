// Pomodoro sequences: phases, templates, the custom sequence.
#include "clock_app/clock_app.h"

void MinimalistClockApp::_tick_pomodoro() {}
void MinimalistClockApp::set_pomodoro_sequence_inline(const std::vector<PomodoroPhase>&) {}
void MinimalistClockApp::apply_custom_pomodoro_inline() {}
void MinimalistClockApp::_build_pomodoro_section(QGroupBox*, QVBoxLayout*) {}
