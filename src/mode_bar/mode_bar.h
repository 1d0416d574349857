// The mode selector bar: six stops on a line and a dot that glides between them, a mode
// picked by a press, a drag of the dot or the wheel; a slider to screen readers.
#pragma once

#include "display/canvas_widget.h"
#include "modes/mode.h"
#include "seams/scheduler.h"

#include <QPointer>
#include <functional>

class EventRouter;
class QEvent;
class QWidget;

// The strip "bottom_bar" and its canvas "bottom_canvas", which screen readers find as a
// slider, with the dot's glide (steps on the Scheduler), its drag and the wheel's
// gathered deltas. Its input is bound through the EventRouter and never consumed, so a
// press on the bar still reaches the later stages (an open panel closes).
class ModeBar {
  public:
    ModeBar(Scheduler& scheduler, EventRouter& router);
    ~ModeBar();
    ModeBar(const ModeBar&) = delete;
    ModeBar& operator=(const ModeBar&) = delete;

    // Builds the strip, at most 48 px high, with its 48 px canvas as a child of window,
    // binds its input and draws it once. The caller lays the strip out.
    QWidget* place_in(QWidget* window);

    // Called with the mode a press away from the dot (the nearest stop, the shown one
    // included) or a wheel notch (the next or previous mode, wrapping) picked; the bar
    // shows it once told to.
    void on_pick(std::function<void(Mode)> picked);
    // Called when the held dot came nearer to another stop: the bar shows that mode
    // already, without a glide, and the slider keeps its name.
    void on_drag_to(std::function<void(Mode)> dragged_to);

    // The bar stands for mode from now on: its stop is highlighted from the next redraw
    // on, which also snaps a resting dot onto it. Told as soon as the mode changes, since
    // what the owner does next may redraw the bar.
    void show_mode(Mode mode);
    // The dot glides to the shown mode's stop; steps already under way head there.
    void glide_to_stop();
    // The slider is named by the shown mode and given its place, each change told to
    // screen readers.
    void announce_mode();
    // Draws the whole bar anew at the width the canvas has now.
    void redraw();

    Mode shown_mode() const { return _mode; }
    // Where the dot is drawn; 0 or less: no place yet, the shown mode's stop is used.
    double dot_x() const { return _dot_x; }
    // The stop a glide heads for, fixed in pixels when it began.
    double target_x() const { return _target_x; }
    // A step of a glide is due.
    bool gliding() const { return _gliding; }
    // The left button holds the dot.
    bool holding_dot() const { return _holding_dot; }
    bool hovered() const { return _hovered; }
    CanvasWidget* canvas() const { return _canvas; }
    QWidget* strip() const { return _strip; }

  private:
    void step();
    void on_enter(QEvent* event);
    void on_leave(QEvent* event);
    void on_wheel(QEvent* event);
    void on_press(QEvent* event);
    void on_move(QEvent* event);
    void on_release(QEvent* event);

    Scheduler& _scheduler;
    EventRouter& _router;
    QPointer<QWidget> _strip;
    QPointer<CanvasWidget> _canvas;
    std::function<void(Mode)> _picked;
    std::function<void(Mode)> _dragged_to;
    Mode _mode = Mode::clock;
    double _dot_x = 0.0;
    double _target_x = 0.0;
    bool _gliding = false;
    bool _holding_dot = false;
    bool _hovered = false;
    int _wheel_gathered = 0; // touchpad deltas gathered towards one notch
    TimerId _step_id = NO_TIMER;
};
