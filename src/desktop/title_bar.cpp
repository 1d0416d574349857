// The dark title bar and the hooks that re-apply it.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "desktop/desktop.h"
#include "desktop/native_window.h"
#include "desktop/win32_window.h"
#include "settings_panel/event_router.h"

#include <QColor>
#include <QEvent>

void MinimalistClockApp::apply_dark_title_bar() {
    const Win32Api* api = seams.desktop.win32();
    if (!api) {
        // Elsewhere the desktop's own way, where it has one: Qt's own bar (Wayland), the
        // window manager's hints (X11).
        seams.desktop.theme_title_bar(QColor(TITLE_BAR_COLOR), QColor(TITLE_BAR_TEXT_COLOR));
        if (root)
            seams.desktop.apply_dark_frame(root);
        return;
    }
    if (!root)
        return;
    win32::apply_dark_title_bar(api, native_handle(root),
                                {TITLE_BAR_COLOR, TITLE_BAR_TEXT_COLOR, BG_COLOR});
}

void MinimalistClockApp::_install_title_theme_hooks() {
    if (_title_theme_bound)
        return;
    _title_theme_bound = true;
    // Beside the handlers already bound; the size handler runs after on_window_resize,
    // which was bound before these.
    auto hook = [this](bool (MinimalistClockApp::*handler)(QObject*, QEvent*)) {
        return [this, handler](QObject* origin, QEvent* event) {
            return (this->*handler)(origin, event);
        };
    };
    seams.router.on_window(QEvent::Show, hook(&MinimalistClockApp::_on_map_apply_theme));
    // Qt tells the top-level it gained the focus by activating it; a FocusIn reaches the
    // window itself only when no child holds the focus.
    seams.router.on_window(QEvent::WindowActivate,
                           hook(&MinimalistClockApp::_on_focus_apply_theme));
    seams.router.on_window(QEvent::FocusIn, hook(&MinimalistClockApp::_on_focus_apply_theme));
    seams.router.on_window(QEvent::Resize, hook(&MinimalistClockApp::_on_configure_apply_theme));
    seams.router.on_window(QEvent::Move, hook(&MinimalistClockApp::_on_configure_apply_theme));
}

namespace {
void schedule_theme(MinimalistClockApp& app) {
    app.seams.scheduler.after(1, [&app] { app.apply_dark_title_bar(); });
}
} // namespace

bool MinimalistClockApp::_on_map_apply_theme(QObject* origin, QEvent*) {
    if (origin == root)
        schedule_theme(*this);
    return false;
}

bool MinimalistClockApp::_on_focus_apply_theme(QObject* origin, QEvent*) {
    if (origin == root)
        schedule_theme(*this);
    return false;
}

bool MinimalistClockApp::_on_configure_apply_theme(QObject* origin, QEvent*) {
    if (origin != root)
        return false;
    // Every widget's resize and every step of a window drag passes here: only a new
    // size of the window itself re-applies the theme.
    const std::pair<int, int> size{root->width(), root->height()};
    if (_last_cfg_size == size)
        return false;
    _last_cfg_size = size;
    schedule_theme(*this);
    return false;
}
