// The progress bar under the digits and its three check boxes.
#include "clock_app/clock_app.h"

#include "display/canvas_widget.h"
#include "display/progress_math.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace {
const QColor TRACK_COLOUR(0x25, 0x22, 0x20);
const QColor FILL_COLOUR(0xff, 0xff, 0xff);
const QColor MILESTONE_FILL(0x88, 0x88, 0x88);
const QColor MILESTONE_OUTLINE(0x12, 0x11, 0x10);

// Reused by every drawing: its capacity stays, so a tick allocates nothing.
std::vector<double>& milestone_buffer() {
    static std::vector<double> buffer;
    return buffer;
}

// A long pomodoro sequence's sums, kept from one drawing to the next.
PomodoroBarShape& pomodoro_shape() {
    static PomodoroBarShape shape;
    return shape;
}

// A null check box (no section built) leaves the flag as it is.
void take_check_state(const QPointer<QCheckBox>& box, bool& flag) {
    if (box)
        flag = box->isChecked();
}
} // namespace

void MinimalistClockApp::redraw_progress_bar() {
    if (!progress_canvas)
        return;
    ProgressInputs in;
    in.mode = mode;
    in.show_timer_progress = show_timer_progress;
    in.show_pomo_progress = show_pomo_progress;
    in.show_interval_progress = show_interval_progress;
    in.timer_duration_seconds = timer_duration_seconds;
    in.timer_remaining_seconds = _countdown_timer.remaining_seconds();
    in.pomodoro_configured = pomodoro_configured;
    in.pomodoro_phases = &pomodoro_phases;
    in.pomodoro_phases_version = _pomodoro_phases_version;
    in.pomodoro_phase_index = _pomodoro_run.phase_index();
    in.pomodoro_remaining_seconds = _pomodoro_run.remaining_seconds();
    in.interval_rounds = interval_rounds;
    in.interval_work_seconds = interval_work_seconds;
    in.interval_break_seconds = interval_break_seconds;
    in.interval_phase = _interval_trainer.phase();
    in.interval_current_round = _interval_trainer.current_round();
    in.interval_remaining_seconds = _interval_trainer.remaining_seconds();

    std::vector<double>& milestones = milestone_buffer();
    const ProgressView view = progress_view(in, milestones, &pomodoro_shape());
    if (!view.shown) {
        // Out of the layout and cleared; a bar that was already gone costs nothing. An
        // empty row still keeps its margins, so they go too.
        if (!progress_canvas->isHidden()) {
            progress_canvas->hide();
            progress_canvas->clear();
        }
        if (_progress_layout->contentsMargins() != QMargins())
            _progress_layout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    // The width before the bar is added back: showing lays it out at once, but the first
    // drawing after adding it uses the width it had (none, the first time).
    const ProgressBarGeometry bar = progress_bar_geometry(progress_canvas->laid_out_width());
    if (progress_canvas->isHidden()) {
        // Across the display with 120 px each side, 6 px below, right above the status line.
        _progress_layout->setContentsMargins(120, 0, 120, 6);
        progress_canvas->show();
    }

    const double x0 = bar.left;
    const double length = bar.length;
    progress_canvas->begin();
    progress_canvas->create_rectangle(x0, 3, x0 + length, 6, TRACK_COLOUR);
    const double filled = length * view.ratio;
    if (filled > 0)
        progress_canvas->create_rectangle(x0, 3, x0 + filled, 6, FILL_COLOUR);
    for (double m : milestones) {
        const double x = x0 + length * m;
        progress_canvas->create_oval(x - 3, 2, x + 3, 7, MILESTONE_FILL, MILESTONE_OUTLINE, 1.0);
    }
    progress_canvas->end();
}

void MinimalistClockApp::toggle_timer_progress() {
    take_check_state(timer_progress_box, show_timer_progress);
    save_config();
    redraw_progress_bar();
}

void MinimalistClockApp::toggle_pomo_progress() {
    take_check_state(pomodoro_progress_box, show_pomo_progress);
    save_config();
    redraw_progress_bar();
}

void MinimalistClockApp::toggle_interval_progress() {
    take_check_state(interval_progress_box, show_interval_progress);
    save_config();
    redraw_progress_bar();
}
