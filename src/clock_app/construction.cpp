// Construction, the widget tree and the close sequence.
#include "clock_app/clock_app.h"

#include "display/canvas_widget.h"
#include "display/focus_mark.h"
#include "display/progress_math.h"
#include "window/event_router.h"
#include "window/main_window.h"
#include "window/precedence_layout.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

namespace {
constexpr const char* BG_COLOR = "#121110";
constexpr const char* TITLE_BAR_COLOR = "#121110";
constexpr const char* TITLE_BAR_TEXT_COLOR = "#DDDDDD";

void set_background(QWidget* w, const char* colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

ClockApp::ClockApp(MainWindow* window, AppSeams s)
    : _seams(s), _window(window), _window_frame(window, s.desktop, s.scheduler,
                                                {TITLE_BAR_COLOR, TITLE_BAR_TEXT_COLOR, BG_COLOR}) {
    // Hide the window while it is built, title it.
    _window->hide();
    _window->setWindowTitle("Kelo Timing");
    _seams.router.set_main_window(_window);
    // Identity and icon.
    _window_frame.set_app_icon();
    // Windowed, on the display's background.
    _window->setWindowState(_window->windowState() & ~Qt::WindowFullScreen);
    set_background(_window, BG_COLOR);
    _window_frame.keep_display_awake();
    // The settings; the idle interval trainer shows its work length from the first tick.
    load_config();
    _interval_trainer.reset(_settings.interval_work_seconds);
    create_widgets();
    bind_shortcuts();
    // The first tick renders the time before the window is shown.
    tick();
    _window->on_close_requested([this] { on_close(); });
    _window_frame.install_title_theme_hooks(_seams.router);
    _window_frame.apply_dark_title_bar();
    if (QLayout* l = _window->layout())
        l->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    _window_frame.apply_dark_title_bar();
    _window->show();
    _window_frame.schedule_title_bar_retries();
}

ClockApp::~ClockApp() {
    _window_description.reset();
    _seams.scheduler.shutdown();
    _seams.router.clear();
}

double ClockApp::alarm_ring_end_time() const {
    // The ring's end is kept on the monotonic clock; on the wall clock it lies as far
    // ahead as the monotonic end does.
    return _seams.time.now() + (_daily_alarm.ring_end() - _seams.time.monotonic());
}

void ClockApp::create_widgets() {
    // The display area is served first: in a window too low for both, the mode bar
    // gives up its room rather than squeezing the display, and comes back whole once
    // there is room for all of it.
    auto* root_layout = new PrecedenceLayout(_window);
    // The window may be made smaller than its contents, down to 1 by 1 pixels.
    root_layout->setSizeConstraint(QLayout::SetNoConstraint);

    // The display area: everything above the mode bar.
    _display_frame = new QWidget(_window);
    _display_frame->setObjectName("display_frame");
    set_background(_display_frame, "#121110");
    _display_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    root_layout->add_widget(_display_frame, {.rank = 0, .stretch = true, .whole = false});
    // Inside it the digits come first, then the status line, then the progress bar:
    // whatever has no room is left out, never drawn over the digits.
    _display_layout = new PrecedenceLayout(_display_frame);

    // The digit row, centred at its natural size.
    _digit_row = std::make_unique<DigitRow>(
        _display_frame, _settings.user_font_size, _seams.scheduler, _seams.time, _seams.router,
        [this] { on_window_resize(_window); },
        [this](QEvent* e) { return handle_display_click(e); });
    _display_layout->add_widget(
        _digit_row->container(),
        {.rank = 0, .stretch = true, .whole = false, .alignment = Qt::AlignCenter});

    // No digit labels yet: the row makes them as the texts need them.

    // The progress bar: in its row but hidden until a mode shows it.
    _display_layout->add_layout(_progress_bar.place_in(_display_frame), {.rank = 2});

    // The status line with 40 px above and below; a change within a mode is told.
    _status_line.on_change_to_tell([this](const QString& text) { _screen_reader.announce(text); });
    _status_line.place_in(_display_frame, *_display_layout);

    for (QObject* w :
         {static_cast<QObject*>(_display_frame), static_cast<QObject*>(_digit_row->container()),
          static_cast<QObject*>(_status_line.label())})
        _seams.router.on_widget(w, QEvent::MouseButtonPress, [this](QObject*, QEvent* e) {
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
                return false;
            return handle_display_click(e);
        });

    // The mode selector bar, 48 px whatever its contents ask for, or none at all
    // when the display area needs its room; drawn once. What the user picks on it is
    // set as any other change of mode; a held dot takes the mode with it.
    _mode_bar.on_pick([this](Mode picked) { set_mode(picked); });
    _mode_bar.on_drag_to([this](Mode dragged_to) { follow_dragged_mode(dragged_to); });
    root_layout->add_widget(_mode_bar.place_in(_window), {.rank = 1});

    // The stop-alarm button; the tick places it.
    _stop_alarm_button.place_in(_window);
    _stop_alarm_button.on_click([this] { stop_alarm(); });

    // The settings button.
    _settings_button.place_in(_window);
    _settings_button.on_click([this] { toggle_settings_panel(); });
    if (!_settings.hide_btn_state)
        _settings_button.show();

    // The settings panel, built but not placed yet.
    create_settings_panel();

    install_window_accessible();
    _settings_panel->install_accessible();
    _digit_row->install_accessible();
    _mode_bar.announce_mode();
    // The window's own Tab stops show where the focus is, as the panel's controls do.
    mark_focus_on(
        _window, {_digit_row->container(), _settings_button.button(), _stop_alarm_button.button()});
}

void ClockApp::on_close() {
    if (_closed)
        return;
    _daily_alarm.stop();
    _digit_row->stop_pulse();
    _window_frame.cancel_title_bar_retries();
    _window_frame.allow_display_sleep();
    save_config();
    // Nothing scheduled runs any more; the window goes and the loop ends. The
    // window itself is deleted by main once the loop has returned.
    _closed = true;
    _seams.scheduler.shutdown();
    _window->hide();
    QCoreApplication::quit();
}
