// What each mode hands the progress bar, and switching each mode's bar on or off.
#include "clock_app/clock_app.h"

#include "display/progress_math.h"

// Gathers the settings and the state of the timer, pomodoro and interval runs into one
// ProgressInputs and hands it to the bar. Every mode's values are filled in whatever the current
// mode, which travels along with them.
void ClockApp::redraw_progress_bar() {
    ProgressInputs in;
    in.mode = _mode;
    in.show_timer_progress = _settings.show_timer_progress;
    in.show_pomo_progress = _settings.show_pomo_progress;
    in.show_interval_progress = _settings.show_interval_progress;
    in.timer_duration_seconds = _settings.timer_duration_seconds;
    in.timer_remaining_seconds = _countdown_timer.remaining_seconds();
    in.pomodoro_configured = _settings.pomodoro_configured;
    // A pointer into _settings, not a copy, so it follows later changes to the sequence.
    in.pomodoro_phases = &_settings.pomodoro_phases;
    in.pomodoro_phase_index = _pomodoro_run.phase_index();
    in.pomodoro_remaining_seconds = _pomodoro_run.remaining_seconds();
    in.interval_rounds = _settings.interval_rounds;
    in.interval_work_seconds = _settings.interval_work_seconds;
    in.interval_break_seconds = _settings.interval_break_seconds;
    in.interval_phase = _interval_trainer.phase();
    in.interval_current_round = _interval_trainer.current_round();
    in.interval_remaining_seconds = _interval_trainer.remaining_seconds();

    _progress_bar.show_progress(in);
}

// The switch may belong to a section other than the current mode; the redraw still passes _mode,
// with the new switch value.
void ClockApp::show_progress(Mode section, bool on) {
    if (section == Mode::timer)
        _settings.show_timer_progress = on;
    else if (section == Mode::pomodoro)
        _settings.show_pomo_progress = on;
    else if (section == Mode::interval)
        _settings.show_interval_progress = on;
    save_config();
    redraw_progress_bar();
}
