// Start and pause: presses on the display and the Space key.
#include "clock_app/clock_app.h"

namespace {
constexpr double DEBOUNCE_SECONDS = 0.2;
// Monotonic seconds far from zero carry some rounding: a press exactly 0.2 s after the
// last one must not come out a hair short of it.
constexpr double DEBOUNCE_SLACK = 1e-5;
} // namespace

bool MinimalistClockApp::handle_display_click(QEvent*) {
    // 1. An open panel only closes; the press does not count for the debounce.
    if (_settings_panel->is_open()) {
        toggle_settings_panel();
        return true;
    }
    // 2-3. A mode not set up yet opens its settings.
    if ((mode == Mode::alarm && !alarm_configured) ||
        (mode == Mode::pomodoro && !pomodoro_configured)) {
        toggle_settings_panel();
        return true;
    }
    // 4. Debounce. Durations are measured on the monotonic clock, which a change of the
    // wall clock does not move.
    const double now = seams.time.monotonic();
    const double gap = now - _last_click_time;
    if (gap < DEBOUNCE_SECONDS - DEBOUNCE_SLACK)
        return true;
    _last_click_time = now;
    const bool was_running = _mode_running();
    const bool was_paused = is_paused_active();
    const QString status_before = status_label->text();
    _a11y_hold_status = true;
    // 5.
    if (mode == Mode::alarm && is_alarm_ringing())
        stop_alarm();
    // 6.
    if (mode == Mode::timer) {
        _countdown_timer.toggle(now);
    } else if (mode == Mode::stopwatch) {
        _stopwatch.toggle(now);
    } else if (mode == Mode::pomodoro) {
        _pomodoro_run.toggle(now);
    } else if (mode == Mode::interval) {
        handle_interval_toggle();
    }
    _a11y_hold_status = false;
    _announce_start_pause(was_running, was_paused, status_before);
    return true;
}

void MinimalistClockApp::handle_spacebar() {
    if (_settings_panel->is_open()) {
        toggle_settings_panel();
        return;
    }
    // A ringing alarm stops at once, debounce or not.
    if (mode == Mode::alarm && is_alarm_ringing()) {
        stop_alarm();
        return;
    }
    handle_display_click();
}

bool MinimalistClockApp::is_paused_active() const {
    if (mode == Mode::timer)
        return _countdown_timer.paused_part_way(timer_duration_seconds);
    if (mode == Mode::stopwatch)
        return _stopwatch.paused_part_way();
    if (mode == Mode::pomodoro)
        return pomodoro_configured && _pomodoro_run.paused();
    if (mode == Mode::interval)
        return _interval_trainer.paused_part_way();
    return false;
}
