// The application's settings: taken from the file at start, written on every change.
#include "clock_app/clock_app.h"

#include "persistence/settings_store.h"

void MinimalistClockApp::load_config() {
    read_settings_file(*this);
    _countdown_timer.reset(timer_duration_seconds);
    // A sequence marked configured but empty has no phase to show or run.
    if (pomodoro_configured && pomodoro_phases.empty())
        pomodoro_configured = false;
    if (pomodoro_configured)
        _pomodoro_run.reset(pomodoro_phases.front().second);
}

void MinimalistClockApp::save_config() {
    write_settings_file(*this);
}
