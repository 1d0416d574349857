// Key bindings and the window-level click and size handlers.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"

#include "settings_panel/event_router.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// The six keys leave Ctrl, Alt and Meta combinations to the platform; Shift is fine,
// so S and F act in both cases. Auto-repeated presses act like any other.
bool is_plain_key(QEvent* event, int key) {
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return k->key() == key;
}
// A button or box of the panel, also one a rebuild of the panel has just taken out of
// the window (it has no parent left).
bool is_panel_control(QObject* origin, const QWidget* panel, const QWidget* root) {
    auto* b = qobject_cast<QAbstractButton*>(origin);
    return b && b != root && (panel->isAncestorOf(b) || !b->parentWidget());
}
} // namespace

void MinimalistClockApp::bind_shortcuts() {
    auto key = [this](int code, auto action) {
        seams.router.on_key(
            [code, action](QObject*, QEvent* e) { return is_plain_key(e, code) && action(e); });
    };
    key(Qt::Key_Escape, [this](QEvent* e) { return handle_escape_key(e); });
    key(Qt::Key_S, [this](QEvent* e) { return handle_shortcut_s(e); });
    key(Qt::Key_F, [this](QEvent*) {
        _toggle_fullscreen_and_tell();
        return false;
    });
    // A focused button or box of the panel has clicked at the press already (its own
    // stage); when that click closed the panel (an applied section), the press was the
    // panel's and starts nothing.
    seams.router.on_key([this](QObject* origin, QEvent* e) {
        if (!is_plain_key(e, Qt::Key_Space))
            return false;
        if (!panel_visible && is_panel_control(origin, panel_frame, root))
            return false;
        handle_spacebar();
        return false;
    });
    key(Qt::Key_Left, [this](QEvent* e) { return handle_left_arrow(e); });
    key(Qt::Key_Right, [this](QEvent* e) { return handle_right_arrow(e); });

    seams.router.on_window(QEvent::MouseButtonPress, [this](QObject* origin, QEvent* e) {
        return check_click_outside(origin, e);
    });

    auto resize = [this](QObject* origin, QEvent*) {
        on_window_resize(origin);
        return false;
    };
    seams.router.on_window(QEvent::Resize, resize);
    seams.router.on_window(QEvent::Move, resize);
}

bool MinimalistClockApp::check_click_outside(QObject* origin, QEvent* event) {
    if (!panel_visible)
        return false;
    if (event && is_press_event(event) &&
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    for (QObject* w = origin; w; w = w->parent())
        if (w == panel_frame || w == _settings_button.button())
            return false;
    toggle_settings_panel();
    return true;
}

bool MinimalistClockApp::handle_shortcut_s(QEvent*) {
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget both casts give null and S toggles the panel.
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSlider*>(focus))
        return false; // what the entry did with the letter stands
    toggle_settings_panel();
    return true;
}

bool MinimalistClockApp::handle_escape_key(QEvent*) {
    if (panel_visible)
        toggle_settings_panel();
    else if (_window_frame.is_fullscreen())
        _toggle_fullscreen_and_tell();
    return false;
}

// While the panel is open the arrows keep to the focused control, so moving a slider does not also
// switch the mode.
bool MinimalistClockApp::handle_left_arrow(QEvent*) {
    if (panel_visible)
        return false;
    cycle_mode(-1);
    return true;
}

bool MinimalistClockApp::handle_right_arrow(QEvent*) {
    if (panel_visible)
        return false;
    cycle_mode(+1);
    return true;
}
