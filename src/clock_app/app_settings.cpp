// The application's settings: taken from the file at start, written on every change.
#include "clock_app/clock_app.h"

#include "persistence/settings_store.h"

void ClockApp::load_config() {
    read_settings_file(_settings);
    _countdown_timer.reset(_settings.timer_duration_seconds);
    // A sequence marked configured but empty has no phase to show or run.
    if (_settings.pomodoro_configured && _settings.pomodoro_phases.empty())
        _settings.pomodoro_configured = false;
    if (_settings.pomodoro_configured)
        _pomodoro_run.reset(_settings.pomodoro_phases.front().second);
}

void ClockApp::save_config() {
    write_settings_file(_settings);
}
