// The thin progress bar under the digits: its canvas, its row in the display, and what
// it draws for a fill ratio and a list of milestone dots.
#pragma once

#include "display/canvas_widget.h"
#include "display/progress_math.h"

#include <cstdint>
#include <vector>

class QHBoxLayout;
class QLayout;
class QWidget;

class ProgressBar {
  public:
    ProgressBar() = default;
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Makes the canvas ("progress_canvas"), hidden, in a row of its own under parent,
    // and gives that row for the caller's layout. Nothing is drawn or hidden before.
    QLayout* place_in(QWidget* parent);

    // Shown, filled to ratio (0..1) with a dot at each milestone (fractions of the bar,
    // in order). The canvas repaints only when the drawing differs from the one shown.
    void draw(double ratio, const std::vector<double>& milestones);
    // Out of the layout, its row's margins too, and cleared; once gone it costs nothing.
    void hide();
    // What a mode's state shows: drawn as above, or hidden. The milestones' storage is
    // kept from one call to the next, so a tick allocates nothing.
    void show_progress(ProgressInputs in);
    // The pomodoro sequence was replaced: a long one's sums are worked out again once.
    void sequence_changed() { _sequence_version = new_sequence_version(); }

    bool shown() const;
    // The fill ratio drawn now; 0 while hidden.
    double ratio() const { return _ratio; }
    // The track, the fill (when there is any) and the dots, as drawn now.
    const std::vector<CanvasItem>& items() const { return _canvas->items(); }
    // Its place and size in the window and its repaints; after place_in.
    const CanvasWidget& canvas() const { return *_canvas; }

  private:
    // Qt deletes them: the canvas with the parent given to place_in, the row with the
    // layout it is added to.
    CanvasWidget* _canvas = nullptr;
    QHBoxLayout* _row = nullptr;
    double _ratio = 0.0;
    std::vector<double> _milestones;
    PomodoroBarShape _pomodoro_shape;
    std::uint64_t _sequence_version = new_sequence_version();
};
