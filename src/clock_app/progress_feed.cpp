// What each mode hands the progress bar, and the bar's three check boxes.
#include "clock_app/clock_app.h"

#include "display/progress_math.h"

#include <QCheckBox>

namespace {
// A null check box (no section built) leaves the flag as it is.
void take_check_state(const QCheckBox* box, bool& flag) {
    if (box)
        flag = box->isChecked();
}
} // namespace

void ClockApp::redraw_progress_bar() {
    ProgressInputs in;
    in.mode = _mode;
    in.show_timer_progress = _settings.show_timer_progress;
    in.show_pomo_progress = _settings.show_pomo_progress;
    in.show_interval_progress = _settings.show_interval_progress;
    in.timer_duration_seconds = _settings.timer_duration_seconds;
    in.timer_remaining_seconds = _countdown_timer.remaining_seconds();
    in.pomodoro_configured = _settings.pomodoro_configured;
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

void ClockApp::toggle_progress(Mode section) {
    // Each box sets the flag of its own mode; a box no longer built leaves it.
    if (const TimerSection* s = _settings_panel->timer_section(); s && section == Mode::timer)
        take_check_state(s->progress_box(), _settings.show_timer_progress);
    if (const PomodoroSection* s = _settings_panel->pomodoro_section();
        s && section == Mode::pomodoro)
        take_check_state(s->progress_box(), _settings.show_pomo_progress);
    if (const IntervalSection* s = _settings_panel->interval_section();
        s && section == Mode::interval)
        take_check_state(s->progress_box(), _settings.show_interval_progress);
    save_config();
    redraw_progress_bar();
}
