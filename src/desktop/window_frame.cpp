// WindowFrame: full screen on the window's monitor and back, and the dark title bar.
#include "desktop/window_frame.h"

#include "desktop/desktop.h"
#include "desktop/geometry_text.h"
#include "desktop/native_window.h"
#include "window/event_router.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
constexpr int FULLSCREEN_GEOMETRY_DELAY_MS = 10;
constexpr int TITLE_BAR_AFTER_FULLSCREEN_MS = 50;
constexpr int TITLE_BAR_AFTER_EVENT_MS = 1;
constexpr int TITLE_BAR_RETRIES_MS[] = {50, 150, 300, 600, 1000};
constexpr const char* FALLBACK_GEOMETRY = "850x500";

// A "#RRGGBB" text as Qt's colour.
QColor colour(std::string_view text) {
    return QColor(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
}

// Qt's screen that holds the window. Not 0,0 and the primary screen's size:
// on a desktop of several monitors that would cover the primary one, or stretch the
// window across them all.
std::array<int, 4> toolkit_monitor_bounds(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, window ? window->width() : 0, window ? window->height() : 0};
    const QRect r = screen->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

// Size of the window's inside, then the place of its frame's top-left corner, as the
// geometry text means them; only what differs is written. False when the text cannot
// be read.
bool apply_geometry(QWidget* window, const std::string& text) {
    const auto g = parse_geometry(text);
    if (!g)
        return false;
    if (window->size() != QSize(g->width, g->height))
        window->resize(g->width, g->height);
    if (g->has_position && window->pos() != QPoint(g->x, g->y))
        window->move(g->x, g->y);
    return true;
}

// Qt's full-screen state is on and the window's inside is the monitor's rectangle.
bool covers_monitor(const QWidget* window, const std::string& monitor) {
    const auto g = parse_geometry(monitor);
    return g && (window->windowState() & Qt::WindowFullScreen) &&
           window->geometry() == QRect(g->x, g->y, g->width, g->height);
}

// The same text given as the inside's rectangle: the frame's corner plus the inside's
// offset in that frame. Right whether or not the window manager has framed the window
// again yet, where a move of the frame would land the inside on the frame's place.
bool apply_inside_geometry(QWidget* window, const std::string& text, QPoint frame_offset) {
    const auto g = parse_geometry(text);
    if (!g)
        return false;
    if (g->has_position)
        window->setGeometry(g->x + frame_offset.x(), g->y + frame_offset.y(), g->width, g->height);
    else
        window->resize(g->width, g->height);
    return true;
}
} // namespace

WindowFrame::WindowFrame(QWidget* window, Desktop& desktop, Scheduler& scheduler,
                         win32::TitleBarColours colours)
    : _window(window), _desktop(desktop), _scheduler(scheduler), _colours(colours) {}

void WindowFrame::toggle_fullscreen() {
    QWidget* root = _window;
    // On Wayland the compositor covers the output and gives the surface back its size.
    const bool by_compositor = _desktop.compositor_fullscreen();
    const bool by_window_manager = by_compositor || _desktop.window_manager_fullscreen();
    if (!_is_fullscreen) {
        _normal_geometry = format_geometry(root->width(), root->height(), root->x(), root->y());
        _normal_frame_offset = root->geometry().topLeft() - root->pos();
        // Asked while the window still has its windowed place.
        const auto [x, y, w, h] = monitor_bounds();
        _is_fullscreen = true;
        root->setWindowState(root->windowState() | Qt::WindowFullScreen);
        // The window manager covers the monitor itself, at times later than 10 ms; Qt
        // withdraws the state on any resize or move, before the manager acted or after.
        if (by_window_manager)
            return;
        const std::string geometry = format_geometry(w, h, x, y);
        _scheduler.after(FULLSCREEN_GEOMETRY_DELAY_MS, [this, geometry] {
            // Left again within the delay: the windowed geometry stays. Where Qt's own
            // state already covers the monitor, nothing: a move or resize makes Qt on
            // Windows drop the state and frame the window, and writing only what differs
            // from the widget's size and frame corner still moved it there.
            if (_is_fullscreen && !covers_monitor(_window, geometry))
                apply_geometry(_window, geometry);
        });
        return;
    }
    _is_fullscreen = false;
    root->setWindowState(root->windowState() & ~Qt::WindowFullScreen);
    // Under a compositor Qt restores the windowed size from its configure; a resize or
    // move of ours raced it (Mutter then kept the smaller size, or the state).
    if (!by_compositor) {
        const std::string restore =
            parse_geometry(_normal_geometry) ? _normal_geometry : std::string(FALLBACK_GEOMETRY);
        if (by_window_manager) {
            // Scaled, Qt's logical pixels cannot hold every place in the server's
            // (an odd one at 2), and its move would land the window a pixel beside it: the
            // manager gives back the place it kept.
            if (root->devicePixelRatioF() == 1.0)
                apply_inside_geometry(root, restore, _normal_frame_offset);
        } else
            apply_geometry(root, restore);
    }
    _scheduler.after(TITLE_BAR_AFTER_FULLSCREEN_MS, [this] { apply_dark_title_bar(); });
}

std::array<int, 4> WindowFrame::monitor_bounds() const {
    // Win32 knows the monitor the window is on; without it, or when it fails, Qt.
    if (const auto bounds = win32_monitor_bounds(_desktop, _window))
        return *bounds;
    return toolkit_monitor_bounds(_window);
}

void WindowFrame::apply_dark_title_bar() {
    const Win32Api* api = _desktop.win32();
    if (!api) {
        // Elsewhere the desktop's own way, where it has one: Qt's own bar (Wayland), the
        // window manager's hints (X11).
        _desktop.theme_title_bar(colour(_colours.caption), colour(_colours.text));
        if (_window)
            _desktop.apply_dark_frame(_window);
        return;
    }
    if (!_window)
        return;
    win32::apply_dark_title_bar(api, native_handle(_window), _colours);
}

void WindowFrame::install_title_theme_hooks(EventRouter& router) {
    if (_title_theme_bound)
        return;
    _title_theme_bound = true;
    // Beside the handlers already bound; the size handler runs after the digit row's
    // resize handler, which was bound before these.
    auto hook = [this](bool (WindowFrame::*handler)(QObject*)) {
        return [this, handler](QObject* origin, QEvent*) { return (this->*handler)(origin); };
    };
    router.on_window(QEvent::Show, hook(&WindowFrame::_on_map_apply_theme));
    // Qt tells the top-level it gained the focus by activating it; a FocusIn reaches the
    // window itself only when no child holds the focus.
    router.on_window(QEvent::WindowActivate, hook(&WindowFrame::_on_focus_apply_theme));
    router.on_window(QEvent::FocusIn, hook(&WindowFrame::_on_focus_apply_theme));
    router.on_window(QEvent::Resize, hook(&WindowFrame::_on_configure_apply_theme));
    router.on_window(QEvent::Move, hook(&WindowFrame::_on_configure_apply_theme));
}

void WindowFrame::schedule_title_bar_retries() {
    for (int ms : TITLE_BAR_RETRIES_MS)
        _title_theme_retry_ids.push_back(_scheduler.after(ms, [this] { apply_dark_title_bar(); }));
}

void WindowFrame::cancel_title_bar_retries() {
    for (TimerId id : _title_theme_retry_ids)
        _scheduler.cancel(id);
    _title_theme_retry_ids.clear();
}

void WindowFrame::_schedule_theme() {
    _scheduler.after(TITLE_BAR_AFTER_EVENT_MS, [this] { apply_dark_title_bar(); });
}

bool WindowFrame::_on_map_apply_theme(QObject* origin) {
    if (origin == _window)
        _schedule_theme();
    return false;
}

bool WindowFrame::_on_focus_apply_theme(QObject* origin) {
    if (origin == _window)
        _schedule_theme();
    return false;
}

bool WindowFrame::_on_configure_apply_theme(QObject* origin) {
    if (origin != _window)
        return false;
    // Every widget's resize and every step of a window drag passes here: only a new
    // size of the window itself re-applies the theme.
    const std::pair<int, int> size{_window->width(), _window->height()};
    if (_last_cfg_size == size)
        return false;
    _last_cfg_size = size;
    _schedule_theme();
    return false;
}
