// The mode selector bar: geometry, drawing, glide, press, drag, wheel.
#include "clock_app/clock_app.h"

#include "display/canvas_widget.h"
#include "mode_bar/bar_geometry.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
const QColor LINE_COLOUR(0x33, 0x2F, 0x2D);
const QColor LINE_HOVER_COLOUR(0x55, 0x4F, 0x4C);
const QColor STOP_CURRENT(0xBB, 0xBB, 0xBB);
const QColor STOP_OTHER(0x77, 0x77, 0x77);
const QColor NAME_CURRENT(0xFF, 0xFF, 0xFF);
const QColor NAME_OTHER(0x99, 0x99, 0x99);
const QColor DOT_FILL(0xFF, 0xFF, 0xFF);
const QColor DOT_OUTLINE(0xDD, 0xDD, 0xDD);
constexpr double STOP_RADIUS = 5;
constexpr double DOT_RADIUS = 8;
constexpr double NAME_ABOVE_Y = 6;
constexpr double NAME_BELOW_Y = 42;

// Built once: a redraw allocates nothing.
struct BarTexts {
    std::array<QString, BAR_STOP_COUNT> upper, capitalised;
    QFont bold, normal;
};

const BarTexts& bar_texts(const std::array<Mode, 6>& modes) {
    static const BarTexts texts = [&] {
        BarTexts t;
        for (std::size_t i = 0; i < modes.size(); ++i) {
            const QString name = QString::fromUtf8(mode_name(modes[i]));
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

bool is_left_press(QEvent* event) {
    return event &&
           (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) &&
           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}
} // namespace

BarMetrics MinimalistClockApp::get_bar_metrics(double width) const {
    const BarGeometry g = bar_geometry(width);
    return {g.start, g.span, g.spacing};
}

double MinimalistClockApp::get_mode_x_position(Mode target, double width) const {
    return stop_x(bar_geometry(width), mode_index(target));
}

void MinimalistClockApp::start_mode_animation(Mode target_mode) {
    const double width = drawing_width(bottom_canvas->laid_out_width());
    anim_target_x = get_mode_x_position(target_mode, width);
    if (anim_running)
        return; // the steps under way head for the new target
    anim_running = true;
    animate_bottom_bar_step();
}

void MinimalistClockApp::animate_bottom_bar_step() {
    if (is_dragging_dot) {
        anim_running = false; // the release starts a fresh glide
        return;
    }
    const GlideStep step = glide_step(anim_current_x, anim_target_x);
    anim_current_x = step.x;
    if (!step.moving)
        anim_running = false;
    redraw_bottom_bar();
    if (step.moving)
        seams.scheduler.after(GLIDE_STEP_MS, [this] { animate_bottom_bar_step(); });
}

void MinimalistClockApp::redraw_bottom_bar() {
    const BarGeometry g = bar_geometry(drawing_width(bottom_canvas->laid_out_width()));
    const int current = _mode_index();
    const double current_x = stop_x(g, current);
    const double y = BAR_CENTRE_Y;
    const BarTexts& texts = bar_texts(modes_list);

    bottom_canvas->begin();
    if (bottom_bar_hovered)
        bottom_canvas->create_line(g.start, y, g.start + g.span, y, LINE_HOVER_COLOUR, 2);
    else
        bottom_canvas->create_line(g.start, y, g.start + g.span, y, LINE_COLOUR, 1);

    // Snap: at start-up and after a resize the resting dot moves straight onto its stop.
    if (!anim_running && !is_dragging_dot && std::abs(anim_current_x - current_x) > 2)
        anim_current_x = current_x;

    // A collapsed bar holds all six stops on one point: only the current one is drawn,
    // so six names are never stacked on top of one another.
    const bool all_stops = bottom_bar_hovered && g.spacing > 0;
    for (int i = 0; i < BAR_STOP_COUNT; ++i) {
        const bool is_current = i == current;
        if (!all_stops && !is_current)
            continue;
        const double x = stop_x(g, i);
        bottom_canvas->create_oval(x - STOP_RADIUS, y - STOP_RADIUS, x + STOP_RADIUS,
                                   y + STOP_RADIUS, is_current ? STOP_CURRENT : STOP_OTHER);
        if (!bottom_bar_hovered)
            continue;
        const auto k = static_cast<std::size_t>(i);
        if (is_current)
            bottom_canvas->create_text(x, NAME_ABOVE_Y, texts.upper[k], texts.bold, NAME_CURRENT);
        else
            bottom_canvas->create_text(x, NAME_BELOW_Y, texts.capitalised[k], texts.normal,
                                       NAME_OTHER);
    }

    const double dot_x = anim_current_x > 0 ? anim_current_x : current_x;
    bottom_canvas->create_oval(dot_x - DOT_RADIUS, y - DOT_RADIUS, dot_x + DOT_RADIUS,
                               y + DOT_RADIUS, DOT_FILL, DOT_OUTLINE, 1.5);
    bottom_canvas->end();
}

bool MinimalistClockApp::on_bottom_bar_enter(QEvent*) {
    bottom_bar_hovered = true;
    redraw_bottom_bar();
    return false;
}

bool MinimalistClockApp::on_bottom_bar_leave(QEvent*) {
    bottom_bar_hovered = false;
    redraw_bottom_bar();
    return false;
}

bool MinimalistClockApp::on_bottom_bar_scroll(QEvent* event) {
    // Qt reports every wheel as a wheel event; a purely horizontal one is not ours.
    if (!event || event->type() != QEvent::Wheel)
        return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta == 0)
        return false;
    const WheelStep step = wheel_step(_wheel_accumulator, delta);
    _wheel_accumulator = step.accumulated;
    if (step.direction != 0)
        cycle_mode(step.direction);
    return false;
}

bool MinimalistClockApp::on_bottom_bar_press(QEvent* event) {
    if (!is_left_press(event))
        return false;
    const double px = static_cast<QMouseEvent*>(event)->position().x();
    const BarGeometry g = bar_geometry(bottom_canvas->width());
    const int current = _mode_index();
    const double dot_x = anim_current_x > 0 ? anim_current_x : stop_x(g, current);
    if (std::abs(px - dot_x) < BAR_GRAB_DISTANCE) {
        is_dragging_dot = true;
        return false;
    }
    set_mode(modes_list[static_cast<std::size_t>(nearest_stop(g, px, current))]);
    return false;
}

bool MinimalistClockApp::on_bottom_bar_drag(QEvent* event) {
    if (!is_dragging_dot || !event || event->type() != QEvent::MouseMove)
        return false;
    const double px = static_cast<QMouseEvent*>(event)->position().x();
    const BarGeometry g = bar_geometry(bottom_canvas->width());
    const double x = std::isfinite(px) ? std::clamp(px, g.start, g.start + g.span) : g.start;
    anim_current_x = x;
    redraw_bottom_bar();
    const Mode nearest = modes_list[static_cast<std::size_t>(nearest_stop(g, x, _mode_index()))];
    if (nearest != mode) {
        mode = nearest;
        update_sub_label();
        if (panel_visible)
            build_settings_panel();
        redraw_progress_bar();
    }
    return false;
}

bool MinimalistClockApp::on_bottom_bar_release(QEvent* event) {
    if (!event || event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    if (!is_dragging_dot)
        return false;
    is_dragging_dot = false;
    start_mode_animation(mode);
    return false;
}
