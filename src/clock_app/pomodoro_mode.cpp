// Pomodoro sequences: phases, templates, the custom sequence.
#include "clock_app/clock_app.h"

#include "display/progress_math.h"
#include "modes/time_text.h"
#include "seams/dialogs.h"
#include "settings_panel/pomodoro_sequence.h"
#include "window/main_window.h"

#include <QLineEdit>
#include <algorithm>

namespace {
const std::string CREATE_POMODORO = "CREATE POMODORO";
} // namespace

void ClockApp::tick_pomodoro() {
    // A sequence marked configured but empty (a hand-edited file) has nothing to run.
    if (!_settings.pomodoro_configured || _settings.pomodoro_phases.empty()) {
        show_text(CREATE_POMODORO);
        return;
    }
    // One phase end per tick; the next phase is timed from this tick.
    if (_pomodoro_run.advance(_seams.time.monotonic(), _settings.pomodoro_phases) ==
        PomodoroRun::Step::phase_changed) {
        play_cue(Cue::timer_beep);
        update_status_line();
    }
    show_text(countdown_text(std::max<std::int64_t>(0, _pomodoro_run.remaining_seconds())));
}

void ClockApp::set_pomodoro_sequence(const std::vector<PomodoroPhase>& phases) {
    // Sequences made here always have a phase; an empty one would leave nothing to run.
    if (phases.empty())
        return;
    _settings.pomodoro_phases = phases;
    _progress_bar.sequence_changed();
    _settings.pomodoro_configured = true;
    _pomodoro_run.reset(_settings.pomodoro_phases.front().second);
    save_config();
    _settings_panel->close();
    set_mode(Mode::pomodoro);
    _window->setFocus(Qt::OtherFocusReason);
}

void ClockApp::apply_custom_pomodoro() {
    const PomodoroSection* section = _settings_panel->pomodoro_section();
    if (!section || !section->custom_entry())
        return;
    const auto phases = parse_pomodoro_sequence(section->custom_entry()->text().toStdString());
    if (!phases) {
        _seams.dialogs.error(
            "Invalid Input",
            "Please enter valid numbers separated by commas (e.g. 10, 50, 15, 30).");
        return;
    }
    set_pomodoro_sequence(*phases);
}
