// The application's key bindings (F, Space, the arrows, Escape in full screen) and its
// window-level size handlers; the settings panel binds its own.
#include "clock_app/clock_app.h"

#include "settings_panel/settings_panel.h"
#include "window/event_router.h"
#include "window/main_window.h"
#include "window/plain_key.h"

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
// A button or box of the panel, also one a rebuild of the panel has just taken out of
// the window (it has no parent left).
bool is_panel_control(QObject* origin, const QWidget* panel, const QWidget* window) {
    auto* b = qobject_cast<QAbstractButton*>(origin);
    return b && b != window && (panel->isAncestorOf(b) || !b->parentWidget());
}
} // namespace

void ClockApp::bind_shortcuts() {
    auto key = [this](int code, auto action) {
        _seams.router.on_key(
            [code, action](QObject*, QEvent* e) { return is_plain_key(e, code) && action(e); });
    };
    // The panel's Escape, bound before this one, takes the press while it is open.
    key(Qt::Key_Escape, [this](QEvent* e) { return handle_escape_key(e); });
    key(Qt::Key_F, [this](QEvent*) {
        toggle_fullscreen_and_tell();
        return false;
    });
    // A focused button or box of the panel has clicked at the press already (its own
    // stage); when that click closed the panel (an applied section), the press was the
    // panel's and starts nothing.
    _seams.router.on_key([this](QObject* origin, QEvent* e) {
        if (!is_plain_key(e, Qt::Key_Space))
            return false;
        if (!_settings_panel->is_open() &&
            is_panel_control(origin, _settings_panel->frame(), _window))
            return false;
        handle_space();
        return false;
    });
    key(Qt::Key_Left, [this](QEvent* e) { return handle_left_arrow(e); });
    key(Qt::Key_Right, [this](QEvent* e) { return handle_right_arrow(e); });

    auto resize = [this](QObject* origin, QEvent*) {
        on_window_resize(origin);
        return false;
    };
    _seams.router.on_window(QEvent::Resize, resize);
    _seams.router.on_window(QEvent::Move, resize);
}

bool ClockApp::handle_escape_key(QEvent*) {
    if (_window_frame.is_fullscreen())
        toggle_fullscreen_and_tell();
    return false;
}

bool ClockApp::handle_left_arrow(QEvent*) {
    if (_settings_panel->is_open())
        return false;
    cycle_mode(-1);
    return true;
}

bool ClockApp::handle_right_arrow(QEvent*) {
    if (_settings_panel->is_open())
        return false;
    cycle_mode(+1);
    return true;
}
