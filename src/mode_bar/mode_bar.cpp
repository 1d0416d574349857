// The mode selector bar: its widgets, drawing, glide, press, drag and wheel.
#include "mode_bar/mode_bar.h"

#include "display/canvas_widget.h"
#include "mode_bar/bar_geometry.h"
#include "mode_bar/mode_bar_accessible.h"
#include "window/event_router.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
const QColor BAR_BACKGROUND(0x16, 0x14, 0x13);
const QColor LINE_COLOUR(0x33, 0x2F, 0x2D);
const QColor LINE_HOVER_COLOUR(0x55, 0x4F, 0x4C);
const QColor STOP_CURRENT(0xBB, 0xBB, 0xBB);
const QColor STOP_OTHER(0x77, 0x77, 0x77);
const QColor NAME_CURRENT(0xFF, 0xFF, 0xFF);
const QColor NAME_OTHER(0x99, 0x99, 0x99);
const QColor DOT_FILL(0xFF, 0xFF, 0xFF);
const QColor DOT_OUTLINE(0xDD, 0xDD, 0xDD);
// Twice BAR_CENTRE_Y, so the line at y 24 runs through the middle of the strip.
constexpr int BAR_HEIGHT = 48;
constexpr double STOP_RADIUS = 5;
constexpr double DOT_RADIUS = 8;
// The names sit 18 px either side of the line at y 24: the current one above it, the others below,
// where the two rows cannot meet.
constexpr double NAME_ABOVE_Y = 6;
constexpr double NAME_BELOW_Y = 42;

// Built once: a redraw allocates nothing.
struct BarTexts {
    std::array<QString, BAR_STOP_COUNT> upper, capitalised;
    QFont bold, normal;
};

const BarTexts& bar_texts() {
    // Built on the first call, not during static initialisation, because a QFont needs the
    // application object to exist.
    static const BarTexts texts = [] {
        BarTexts t;
        // Entry i belongs to ALL_MODES[i], the order in which redraw looks texts up by stop
        // number. The arrays have BAR_STOP_COUNT places, so ALL_MODES must not grow past that.
        for (std::size_t i = 0; i < ALL_MODES.size(); ++i) {
            const QString name = QString::fromUtf8(mode_name(ALL_MODES[i]));
            t.upper[i] = name.toUpper();
            t.capitalised[i] = name.left(1).toUpper() + name.mid(1).toLower();
        }
        t.normal = QFont("Times New Roman", 9);
        t.bold = t.normal;
        t.bold.setBold(true);
        return t;
    }();
    return texts;
}

// The index is not checked. Callers pass one already within 0..5: nearest_stop clamps it and the
// wheel wraps it.
Mode mode_at(int index) {
    return ALL_MODES[static_cast<std::size_t>(index)];
}

// The type is tested before the cast, so only a real mouse event is read as one; null gives false.
bool is_left_press(QEvent* event) {
    return event &&
           (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) &&
           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}
} // namespace

ModeBar::ModeBar(Scheduler& scheduler, EventRouter& router)
    : _scheduler(scheduler), _router(router) {}

ModeBar::~ModeBar() {
    // A waiting step captures this and would otherwise run on a destroyed bar.
    if (_step_id != NO_TIMER)
        _scheduler.cancel(_step_id);
}

QWidget* ModeBar::place_in(QWidget* window) {
    _strip = new QWidget(window);
    _strip->setObjectName("bottom_bar");
    {
        QPalette pal = _strip->palette();
        pal.setColor(QPalette::Window, BAR_BACKGROUND);
        _strip->setPalette(pal);
        _strip->setAutoFillBackground(true);
    }
    _strip->setMaximumHeight(BAR_HEIGHT);
    auto* layout = new QVBoxLayout(_strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _canvas = new CanvasWidget(BAR_BACKGROUND, _strip);
    _canvas->setObjectName(MODE_BAR_CANVAS_NAME);
    _canvas->setFixedHeight(BAR_HEIGHT);
    // Without tracking, Qt reports moves only while a button is down, which is all a drag needs.
    _canvas->setMouseTracking(false);
    layout->addWidget(_canvas);
    auto bind = [this](QEvent::Type type, void (ModeBar::*handler)(QEvent*)) {
        _router.on_widget(_canvas, type, [this, handler](QObject*, QEvent* e) {
            (this->*handler)(e);
            return false; // the bar's handlers never consume
        });
    };
    bind(QEvent::Enter, &ModeBar::on_enter);
    bind(QEvent::Leave, &ModeBar::on_leave);
    bind(QEvent::Wheel, &ModeBar::on_wheel);
    bind(QEvent::MouseButtonPress, &ModeBar::on_press);
    bind(QEvent::MouseMove, &ModeBar::on_move);
    bind(QEvent::MouseButtonRelease, &ModeBar::on_release);
    make_mode_slider(_canvas);
    redraw();
    return _strip;
}

void ModeBar::on_pick(std::function<void(Mode)> picked) {
    _picked = std::move(picked);
}

void ModeBar::on_drag_to(std::function<void(Mode)> dragged_to) {
    _dragged_to = std::move(dragged_to);
}

void ModeBar::show_mode(Mode mode) {
    _mode = mode;
}

void ModeBar::glide_to_stop() {
    if (!_canvas)
        return;
    // At a width of 850 the span is 420, the start 215 and the spacing 84, so the stop at index 2
    // lies at 215 + 2 * 84 = 383.
    _target_x = stop_x(bar_geometry(drawing_width(_canvas->laid_out_width())), mode_index(_mode));
    // A second call to step() here would start a second chain of timers, and _step_id could hold
    // only one of them for cancelling.
    if (_gliding)
        return; // the steps under way head for the new target
    _gliding = true;
    step();
}

// Each step leaves three quarters of the distance. A glide of 84 px goes to 63, then 47.25, and is
// within 0.5 px after 18 steps; the 19th lands exactly on the target, about 288 ms after the
// first, which runs at once.
void ModeBar::step() {
    // The timer that led here is spent, so the destructor must not find its id.
    _step_id = NO_TIMER;
    if (_holding_dot) {
        _gliding = false; // the release starts a fresh glide
        return;
    }
    const GlideStep s = glide_step(_dot_x, _target_x);
    _dot_x = s.x;
    // Cleared before the redraw, so that its snap applies again: if the width changed during the
    // glide, the pixel target is stale and the dot still ends on the real stop.
    if (!s.moving)
        _gliding = false;
    redraw();
    if (s.moving)
        _step_id = _scheduler.after(GLIDE_STEP_MS, [this] { step(); });
}

void ModeBar::announce_mode() {
    if (_canvas)
        tell_mode_slider(_canvas, _mode);
}

void ModeBar::redraw() {
    if (!_canvas)
        return;
    CanvasWidget& canvas = *_canvas;
    const BarGeometry g = bar_geometry(drawing_width(canvas.laid_out_width()));
    const int current = mode_index(_mode);
    const double current_x = stop_x(g, current);
    const double y = BAR_CENTRE_Y;
    const BarTexts& texts = bar_texts();

    canvas.begin();
    if (_hovered)
        canvas.create_line(g.start, y, g.start + g.span, y, LINE_HOVER_COLOUR, 2);
    else
        canvas.create_line(g.start, y, g.start + g.span, y, LINE_COLOUR, 1);

    // Snap: at start-up and after a resize the resting dot moves straight onto its stop.
    if (!_gliding && !_holding_dot && std::abs(_dot_x - current_x) > 2)
        _dot_x = current_x;

    // A collapsed bar holds all six stops on one point: only the current one is drawn,
    // so six names are never stacked on top of one another.
    const bool all_stops = _hovered && g.spacing > 0;
    for (int i = 0; i < BAR_STOP_COUNT; ++i) {
        const bool is_current = i == current;
        if (!all_stops && !is_current)
            continue;
        const double x = stop_x(g, i);
        canvas.create_oval(x - STOP_RADIUS, y - STOP_RADIUS, x + STOP_RADIUS, y + STOP_RADIUS,
                           is_current ? STOP_CURRENT : STOP_OTHER);
        // Names appear only under the pointer; at rest the bar is the line, the current stop and
        // the dot.
        if (!_hovered)
            continue;
        const auto k = static_cast<std::size_t>(i);
        if (is_current)
            canvas.create_text(x, NAME_ABOVE_Y, texts.upper[k], texts.bold, NAME_CURRENT);
        else
            canvas.create_text(x, NAME_BELOW_Y, texts.capitalised[k], texts.normal, NAME_OTHER);
    }

    // The snap above skips a held or gliding dot, so one without a place yet falls back to the
    // stop here.
    const double dot_x = _dot_x > 0 ? _dot_x : current_x;
    canvas.create_oval(dot_x - DOT_RADIUS, y - DOT_RADIUS, dot_x + DOT_RADIUS, y + DOT_RADIUS,
                       DOT_FILL, DOT_OUTLINE, 1.5);
    canvas.end();
}

void ModeBar::on_enter(QEvent*) {
    _hovered = true;
    redraw();
}

void ModeBar::on_leave(QEvent*) {
    _hovered = false;
    redraw();
}

void ModeBar::on_wheel(QEvent* event) {
    // Qt reports every wheel as a wheel event; a purely horizontal one is not ours.
    if (!event || event->type() != QEvent::Wheel)
        return;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta == 0)
        return;
    // Three touchpad deltas of 50 gather 50, then 100, then reach 150 and pick the previous mode;
    // the surplus 30 is dropped.
    const WheelStep s = wheel_step(_wheel_gathered, delta);
    _wheel_gathered = s.accumulated;
    if (s.direction == 0)
        return;
    const int n = BAR_STOP_COUNT;
    // In C++ -1 % 6 is -1, hence the added n: index 0 turned back gives 5, and index 5 turned on
    // gives 0.
    const int next = ((mode_index(_mode) + s.direction) % n + n) % n;
    if (_picked)
        _picked(mode_at(next));
}

void ModeBar::on_press(QEvent* event) {
    if (!is_left_press(event) || !_canvas)
        return;
    const double px = static_cast<QMouseEvent*>(event)->position().x();
    const BarGeometry g = bar_geometry(_canvas->width());
    const int current = mode_index(_mode);
    const double dot_x = _dot_x > 0 ? _dot_x : stop_x(g, current);
    // Only the horizontal distance counts. Grabbing moves nothing yet; the first move event brings
    // the dot under the pointer.
    if (std::abs(px - dot_x) < BAR_GRAB_DISTANCE) {
        _holding_dot = true;
        return;
    }
    // With start 215 and spacing 84, a press at x 341 is 1.5 stops along and rounds to the even
    // index 2.
    if (_picked)
        _picked(mode_at(nearest_stop(g, px, current)));
}

void ModeBar::on_move(QEvent* event) {
    if (!_holding_dot || !event || event->type() != QEvent::MouseMove || !_canvas)
        return;
    const double px = static_cast<QMouseEvent*>(event)->position().x();
    const BarGeometry g = bar_geometry(_canvas->width());
    // The dot cannot leave the line. A position that is not finite is caught first, since clamp
    // would pass a NaN through.
    const double x = std::isfinite(px) ? std::clamp(px, g.start, g.start + g.span) : g.start;
    _dot_x = x;
    redraw();
    const Mode nearest = mode_at(nearest_stop(g, x, mode_index(_mode)));
    // Each change of stop is reported once, with _mode already updated when the callback runs. On
    // a collapsed bar nearest_stop returns the current index, so nothing is reported.
    if (nearest != _mode) {
        _mode = nearest;
        if (_dragged_to)
            _dragged_to(nearest);
    }
}

void ModeBar::on_release(QEvent* event) {
    if (!event || event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return;
    if (!_holding_dot)
        return;
    // Must come before the glide, whose first step gives up while the dot is held. If a step from
    // before the press is still waiting, _gliding is still set and that step carries on to the new
    // target.
    _holding_dot = false;
    glide_to_stop();
}
