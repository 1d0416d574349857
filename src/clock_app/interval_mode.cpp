// The interval trainer: rounds of work and break.
#include "clock_app/clock_app.h"

#include "modes/mode_entries.h"
#include "modes/time_text.h"
#include "seams/dialogs.h"
#include "settings_panel/numeric_entry.h"
#include "window/main_window.h"

#include <QLineEdit>
#include <algorithm>

namespace {
// Runs the interval trainer from two sides, a press and the tick, which both pass the trainer's
// event to on_interval_event for the cue and status line. Applied settings are checked in full
// before any is stored, then the trainer is reset to idle with the new work length.
const std::string COMPLETE_TEXT = "COMPLETE";
} // namespace

IntervalLengths ClockApp::interval_lengths() const {
    return {_settings.interval_work_seconds, _settings.interval_break_seconds,
            _settings.interval_rounds};
}

void ClockApp::press_interval() {
    on_interval_event(_interval_trainer.toggle(_seams.time.monotonic(), interval_lengths()));
}

// Cues sound only where a phase or round begins or the run completes; a resume or reset just
// refreshes the status line.
void ClockApp::on_interval_event(IntervalTrainer::Event event) {
    switch (event) {
    case IntervalTrainer::Event::none:
    case IntervalTrainer::Event::paused: // the status line keeps showing the phase and round
        return;
    case IntervalTrainer::Event::phase_started:
    case IntervalTrainer::Event::round_advanced:
        play_cue(Cue::interval_phase_start);
        break;
    case IntervalTrainer::Event::complete:
        play_cue(Cue::interval_complete);
        break;
    case IntervalTrainer::Event::reset:
    case IntervalTrainer::Event::resumed:
        break;
    }
    update_status_line();
}

// The trainer advances before its phase is read, so the tick that ends the last round already
// shows the completion text instead of a zero countdown.
void ClockApp::tick_interval() {
    on_interval_event(_interval_trainer.advance(_seams.time.monotonic(), interval_lengths()));
    if (_interval_trainer.phase() == IntervalPhase::done)
        show_text(COMPLETE_TEXT);
    else
        show_text(countdown_text(std::max<std::int64_t>(0, _interval_trainer.remaining_seconds())));
}

void ClockApp::apply_interval_settings() {
    const IntervalSection* section = _settings_panel->interval_section();
    if (!section || !section->work_entry() || !section->break_entry() || !section->rounds_entry())
        return;
    // An unreadable entry ends the method silently, with the panel still open and the settings
    // untouched; only readable but too small numbers raise a warning.
    const auto work_read = read_whole_number(section->work_entry()->text());
    const auto break_read = read_whole_number(section->break_entry()->text());
    const auto rounds = read_whole_number(section->rounds_entry()->text());
    if (!work_read || !break_read || !rounds)
        return;
    // Lengths past any sensible range read like entries that cannot be read.
    const auto work = bounded_seconds(*work_read);
    const auto brk = bounded_seconds(*break_read);
    if (!work || !brk)
        return;
    if (*work <= 0) {
        _seams.dialogs.warning("Invalid Interval", "Work duration must be at least 1 second.");
        return;
    }
    if (*rounds <= 0) {
        _seams.dialogs.warning("Invalid Interval", "Rounds must be at least 1.");
        return;
    }
    _settings.interval_work_seconds = *work;
    // Unlike work, a break may be zero, and a negative one is stored as zero.
    _settings.interval_break_seconds = std::max<std::int64_t>(0, *brk);
    _settings.interval_rounds = *rounds;

    // Must follow the new settings and precede set_mode, which writes the status line from the
    // trainer's phase and round.
    _interval_trainer.reset(_settings.interval_work_seconds);
    save_config();
    _settings_panel->close();
    set_mode(Mode::interval);
    _window->setFocus(Qt::OtherFocusReason);
}
