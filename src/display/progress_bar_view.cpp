// The progress bar's view: its canvas in its row, shown, drawn and taken away.
#include "display/progress_bar_view.h"

#include "display/progress_math.h"

#include <QHBoxLayout>

namespace {
const QColor TRACK_COLOUR(0x25, 0x22, 0x20);
const QColor FILL_COLOUR(0xff, 0xff, 0xff);
const QColor MILESTONE_FILL(0x88, 0x88, 0x88);
const QColor MILESTONE_OUTLINE(0x12, 0x11, 0x10);
} // namespace

QLayout* ProgressBar::place_in(QWidget* parent) {
    _row = new QHBoxLayout();
    _row->setContentsMargins(120, 0, 120, 6);
    _row->setSpacing(0);
    _canvas = new CanvasWidget(QColor("#121110"), parent);
    _canvas->setObjectName("progress_canvas");
    _canvas->setFixedHeight(8);
    _canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _row->addWidget(_canvas);
    _canvas->hide();
    return _row;
}

bool ProgressBar::shown() const {
    return _canvas && !_canvas->isHidden();
}

void ProgressBar::hide() {
    if (!_canvas)
        return;
    _ratio = 0.0;
    // A bar that was already gone costs nothing. An empty row still keeps its margins,
    // so they go too.
    if (!_canvas->isHidden()) {
        _canvas->hide();
        _canvas->clear();
    }
    if (_row->contentsMargins() != QMargins())
        _row->setContentsMargins(0, 0, 0, 0);
}

void ProgressBar::draw(double ratio, const std::vector<double>& milestones) {
    if (!_canvas)
        return;
    _ratio = ratio;
    // The width before the bar is added back: showing lays it out at once, but the first
    // drawing after adding it uses the width it had (none, the first time).
    const ProgressBarGeometry bar = progress_bar_geometry(_canvas->laid_out_width());
    if (_canvas->isHidden()) {
        // Across the display with 120 px each side, 6 px below, right above the status line.
        _row->setContentsMargins(120, 0, 120, 6);
        _canvas->show();
    }

    const double x0 = bar.left;
    const double length = bar.length;
    _canvas->begin();
    _canvas->create_rectangle(x0, 3, x0 + length, 6, TRACK_COLOUR);
    const double filled = length * ratio;
    if (filled > 0)
        _canvas->create_rectangle(x0, 3, x0 + filled, 6, FILL_COLOUR);
    for (double m : milestones) {
        const double x = x0 + length * m;
        _canvas->create_oval(x - 3, 2, x + 3, 7, MILESTONE_FILL, MILESTONE_OUTLINE, 1.0);
    }
    _canvas->end();
}

void ProgressBar::show_progress(ProgressInputs in) {
    in.pomodoro_phases_version = _sequence_version;
    const ProgressView view = progress_view(in, _milestones, &_pomodoro_shape);
    if (view.shown)
        draw(view.ratio, _milestones);
    else
        hide();
}
