// Start and pause: presses on the display and the Space key.
#include "clock_app/clock_app.h"

bool ClockApp::handle_display_click(QEvent*) {
    // An open panel only closes; the press does not count for the debounce.
    if (_settings_panel->is_open()) {
        toggle_settings_panel();
        return true;
    }
    // A mode not set up yet opens its settings.
    if ((_mode == Mode::alarm && !_settings.alarm_configured) ||
        (_mode == Mode::pomodoro && !_settings.pomodoro_configured)) {
        toggle_settings_panel();
        return true;
    }
    // Debounce. Durations are measured on the monotonic clock, which a change of the
    // wall clock does not move.
    const double now = _seams.time.monotonic();
    if (!_press_debounce.accept(now))
        return true;
    const bool was_running = mode_running();
    const bool was_paused = is_paused_active();
    const QString status_before = _status_line.text();
    _status_line.hold(true);
    if (_mode == Mode::alarm && is_alarm_ringing())
        stop_alarm();
    if (_mode == Mode::timer) {
        _countdown_timer.toggle(now);
    } else if (_mode == Mode::stopwatch) {
        _stopwatch.toggle(now);
    } else if (_mode == Mode::pomodoro) {
        _pomodoro_run.toggle(now);
    } else if (_mode == Mode::interval) {
        press_interval();
    }
    _status_line.hold(false);
    announce_start_pause(was_running, was_paused, status_before);
    return true;
}

void ClockApp::handle_space() {
    if (_settings_panel->is_open()) {
        toggle_settings_panel();
        return;
    }
    // A ringing alarm stops at once, debounce or not.
    if (_mode == Mode::alarm && is_alarm_ringing()) {
        stop_alarm();
        return;
    }
    handle_display_click();
}

bool ClockApp::is_paused_active() const {
    if (_mode == Mode::timer)
        return _countdown_timer.paused_part_way(_settings.timer_duration_seconds);
    if (_mode == Mode::stopwatch)
        return _stopwatch.paused_part_way();
    if (_mode == Mode::pomodoro)
        return _settings.pomodoro_configured && _pomodoro_run.paused();
    if (_mode == Mode::interval)
        return _interval_trainer.paused_part_way();
    return false;
}
