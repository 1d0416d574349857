// Mode switching, cycling and the status line.
#include "clock_app/clock_app.h"

#include "clock_app/status_text.h"

#include <QLabel>

int MinimalistClockApp::_mode_index() const {
    return mode_index(mode);
}

void MinimalistClockApp::set_mode(Mode new_mode) {
    mode = new_mode;
    // Rebuilding an open panel redraws the bar, which then snaps the resting dot.
    _mode_bar.show_mode(mode);
    update_sub_label();
    _announce_mode_change();
    if (_settings_panel->is_open())
        _settings_panel->rebuild();
    _mode_bar.glide_to_stop();
    redraw_progress_bar();
    _mode_bar.announce_mode();
}

void MinimalistClockApp::_follow_dragged_mode(Mode new_mode) {
    mode = new_mode;
    update_sub_label();
    if (_settings_panel->is_open())
        _settings_panel->rebuild();
    redraw_progress_bar();
    // The slider a screen reader reads names the mode the drag took.
    _mode_bar.announce_mode();
}

void MinimalistClockApp::cycle_mode(int direction) {
    const int n = static_cast<int>(modes_list.size());
    const int next = ((_mode_index() + direction) % n + n) % n;
    set_mode(modes_list[static_cast<std::size_t>(next)]);
}

void MinimalistClockApp::update_sub_label() {
    const std::string text = status_text(
        {mode, pomodoro_configured, pomodoro_phases, _pomodoro_run.phase_index(), alarm_configured,
         _interval_trainer.phase(), _interval_trainer.current_round(), interval_rounds});
    const QString q = QString::fromStdString(text);
    if (status_label->text() == q)
        return;
    status_label->setText(q);
    // A new mode is announced with its time; a press says what it did itself.
    if (mode == _a11y_status_mode && !_a11y_hold_status)
        _announce_status_change(q);
    _a11y_status_mode = mode;
}
