// Mode switching, cycling and the status line.
#include "clock_app/clock_app.h"

#include "modes/status_text.h"

void ClockApp::set_mode(Mode new_mode) {
    _mode = new_mode;
    // Rebuilding an open panel redraws the bar, which then snaps the resting dot.
    _mode_bar.show_mode(_mode);
    update_status_line();
    announce_mode_change();
    if (_settings_panel->is_open())
        _settings_panel->rebuild();
    _mode_bar.glide_to_stop();
    redraw_progress_bar();
    _mode_bar.announce_mode();
}

void ClockApp::follow_dragged_mode(Mode new_mode) {
    _mode = new_mode;
    update_status_line();
    if (_settings_panel->is_open())
        _settings_panel->rebuild();
    redraw_progress_bar();
    // The slider a screen reader reads names the mode the drag took.
    _mode_bar.announce_mode();
}

void ClockApp::cycle_mode(int direction) {
    const int n = static_cast<int>(ALL_MODES.size());
    const int next = ((mode_index(_mode) + direction) % n + n) % n;
    set_mode(ALL_MODES[static_cast<std::size_t>(next)]);
}

void ClockApp::update_status_line() {
    const std::string text = status_text(
        {_mode, _settings.pomodoro_configured, _settings.pomodoro_phases,
         _pomodoro_run.phase_index(), _settings.alarm_configured, _interval_trainer.phase(),
         _interval_trainer.current_round(), _settings.interval_rounds});
    // A new mode is told with its time; a press says what it did itself.
    _status_line.show(QString::fromStdString(text), _mode);
}
