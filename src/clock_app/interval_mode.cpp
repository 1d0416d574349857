// The interval trainer: rounds of work and break.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "clock_app/mode_entries.h"
#include "clock_app/time_text.h"
#include "seams/dialogs.h"
#include "settings_panel/numeric_entry.h"

#include <QLineEdit>
#include <algorithm>

namespace {
const std::string COMPLETE_TEXT = "COMPLETE";
} // namespace

IntervalLengths MinimalistClockApp::_interval_lengths() const {
    return {_settings.interval_work_seconds, _settings.interval_break_seconds,
            _settings.interval_rounds};
}

void MinimalistClockApp::handle_interval_toggle() {
    _on_interval_event(_interval_trainer.toggle(seams.time.monotonic(), _interval_lengths()));
}

void MinimalistClockApp::_on_interval_event(IntervalTrainer::Event event) {
    switch (event) {
    case IntervalTrainer::Event::none:
    case IntervalTrainer::Event::paused: // the status line keeps showing the phase and round
        return;
    case IntervalTrainer::Event::phase_started:
    case IntervalTrainer::Event::round_advanced:
        _play_cue(Cue::interval_phase_start);
        break;
    case IntervalTrainer::Event::complete:
        _play_cue(Cue::interval_complete);
        break;
    case IntervalTrainer::Event::reset:
    case IntervalTrainer::Event::resumed:
        break;
    }
    update_sub_label();
}

void MinimalistClockApp::_tick_interval() {
    _on_interval_event(_interval_trainer.advance(seams.time.monotonic(), _interval_lengths()));
    if (_interval_trainer.phase() == IntervalPhase::done)
        display_time_string(COMPLETE_TEXT);
    else
        display_time_string(
            countdown_text(std::max<std::int64_t>(0, _interval_trainer.remaining_seconds())));
}

void MinimalistClockApp::apply_interval_settings() {
    const IntervalSection* section = _settings_panel->interval_section();
    if (!section || !section->work_entry() || !section->break_entry() || !section->rounds_entry())
        return;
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
        seams.dialogs.warning("Invalid Interval", "Work duration must be at least 1 second.");
        return;
    }
    if (*rounds <= 0) {
        seams.dialogs.warning("Invalid Interval", "Rounds must be at least 1.");
        return;
    }
    _settings.interval_work_seconds = *work;
    _settings.interval_break_seconds = std::max<std::int64_t>(0, *brk);
    _settings.interval_rounds = *rounds;

    _interval_trainer.reset(_settings.interval_work_seconds);
    save_config();
    _settings_panel->close();
    set_mode(Mode::interval);
    root->setFocus(Qt::OtherFocusReason);
}
