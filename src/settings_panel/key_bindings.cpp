// Key bindings and the window-level click and size handlers.
#include "clock_app/clock_app.h"

#include "settings_panel/event_router.h"

#include <QEvent>

void MinimalistClockApp::bind_shortcuts() {
    auto resize = [this](QObject* origin, QEvent*) {
        on_window_resize(origin);
        return false;
    };
    seams.router.on_window(QEvent::Resize, resize);
    seams.router.on_window(QEvent::Move, resize);
}

bool MinimalistClockApp::check_click_outside(QObject*, QEvent*) {
    return false;
}
bool MinimalistClockApp::handle_shortcut_s(QEvent*) {
    return false;
}
bool MinimalistClockApp::handle_escape_key(QEvent*) {
    return false;
}
bool MinimalistClockApp::handle_left_arrow(QEvent*) {
    return false;
}
bool MinimalistClockApp::handle_right_arrow(QEvent*) {
    return false;
}
