// Construction, the widget tree, the hover effect and the close sequence.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "clock_app/precedence_layout.h"
#include "clock_app/status_label.h"
#include "display/canvas_widget.h"
#include "display/focus_mark.h"
#include "display/progress_math.h"
#include "settings_panel/event_router.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
QString button_style(const char* bg, const char* fg, const char* pressed_bg, const char* pressed_fg,
                     int pad_v, int pad_h) {
    return QString("QPushButton { background-color: %1; color: %2; border: 0px; "
                   "padding: %5px %6px; }"
                   "QPushButton:pressed { background-color: %3; color: %4; }")
        .arg(bg, fg, pressed_bg, pressed_fg)
        .arg(pad_v)
        .arg(pad_h);
}

// A focused window button leaves Space to the application-wide binding (start, pause,
// stop a ringing alarm in alarm mode) instead of clicking; Return clicks it.
class SpaceForTheMode final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Space)
            return true;
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && event->type() == QEvent::KeyPress && !k->isAutoRepeat())
            static_cast<QPushButton*>(watched)->click();
        return enter;
    }
};

void keep_space_for_the_mode(QPushButton* button) {
    button->installEventFilter(new SpaceForTheMode(button));
}

void set_background(QWidget* w, const char* colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

MinimalistClockApp::MinimalistClockApp(MainWindow* window, AppSeams s)
    : seams(s), _window_frame(window, s.desktop, s.scheduler,
                              {TITLE_BAR_COLOR, TITLE_BAR_TEXT_COLOR, BG_COLOR}) {
    // 1-3. Keep the window, hide it while it is built, title it.
    root = window;
    root->hide();
    root->setWindowTitle("Kelo Timing");
    seams.router.set_main_window(root);
    // 4. Identity and icon.
    set_app_icon();
    // 5-6. Windowed, on the display's background.
    root->setWindowState(root->windowState() & ~Qt::WindowFullScreen);
    set_background(root, BG_COLOR);
    // 7. The frame's hooks are not bound yet and no retry is pending.
    // 8.
    prevent_display_sleep();
    // 9. The other fields have their defaults from their initialisers.
    // 10. Settings; the idle interval trainer shows its work length from the first tick.
    load_config();
    _pomodoro_phases_version = new_sequence_version();
    _interval_trainer.reset(interval_work_seconds);
    // 11-12.
    create_widgets();
    bind_shortcuts();
    // 13. The first tick renders the time before the window is shown.
    update_loop();
    // 14.
    root->close_requested = [this] { on_close(); };
    // 15-18.
    _window_frame.install_title_theme_hooks(seams.router);
    _window_frame.apply_dark_title_bar();
    if (QLayout* l = root->layout())
        l->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    _window_frame.apply_dark_title_bar();
    // 19-20.
    root->show();
    _window_frame.schedule_title_bar_retries();
}

MinimalistClockApp::~MinimalistClockApp() {
    _forget_window_state();
    seams.scheduler.shutdown();
    seams.router.clear();
}

double MinimalistClockApp::alarm_ring_end_time() const {
    // The ring's end is kept on the monotonic clock; on the wall clock it lies as far
    // ahead as the monotonic end does.
    return seams.time.now() + (_daily_alarm.ring_end() - seams.time.monotonic());
}

void MinimalistClockApp::create_widgets() {
    // The display area is served first: in a window too low for both, the mode bar
    // gives up its room rather than squeezing the display, and comes back whole once
    // there is room for all of it.
    auto* root_layout = new PrecedenceLayout(root);
    // The window may be made smaller than its contents, down to 1 by 1 pixels.
    root_layout->setSizeConstraint(QLayout::SetNoConstraint);

    // 1. The display area: everything above the mode bar.
    display_frame = new QWidget(root);
    display_frame->setObjectName("display_frame");
    set_background(display_frame, "#121110");
    display_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    root_layout->add_widget(display_frame, {.rank = 0, .stretch = true, .whole = false});
    // Inside it the digits come first, then the status line, then the progress bar:
    // whatever has no room is left out, never drawn over the digits.
    _display_layout = new PrecedenceLayout(display_frame);

    // 2. The digit row, centred at its natural size.
    _digit_row = std::make_unique<DigitRow>(
        display_frame, user_font_size, seams.scheduler, seams.time, seams.router,
        [this] { on_window_resize(root); }, [this](QEvent* e) { return handle_display_click(e); });
    _display_layout->add_widget(
        _digit_row->container(),
        {.rank = 0, .stretch = true, .whole = false, .alignment = Qt::AlignCenter});

    // 3. No digit labels yet: the row makes them as the texts need them.

    // 4. The progress bar: in its row but hidden until a mode shows it.
    _display_layout->add_layout(_progress_bar.place_in(display_frame), {.rank = 2});

    // 5. The status line with 40 px above and below.
    status_label = new StatusLabel("CLOCK", display_frame);
    status_label->setObjectName("sub_label");
    status_label->setFont(QFont("Times New Roman", 14));
    status_label->setAlignment(Qt::AlignCenter);
    {
        QPalette pal = status_label->palette();
        pal.setColor(QPalette::WindowText, QColor("#888888"));
        pal.setColor(QPalette::Window, QColor("#121110"));
        status_label->setPalette(pal);
        status_label->setAutoFillBackground(true);
    }
    _display_layout->add_widget(
        status_label, {.rank = 1, .pad_above = 40, .pad_below = 40, .alignment = Qt::AlignHCenter});

    for (QObject* w :
         {static_cast<QObject*>(display_frame), static_cast<QObject*>(_digit_row->container()),
          static_cast<QObject*>(status_label)})
        seams.router.on_widget(w, QEvent::MouseButtonPress, [this](QObject*, QEvent* e) {
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
                return false;
            return handle_display_click(e);
        });

    // 6-8. The mode selector bar, 48 px whatever its contents ask for, or none at all
    // when the display area needs its room; drawn once. What the user picks on it is
    // set as any other change of mode; a held dot takes the mode with it.
    _mode_bar.on_pick([this](Mode picked) { set_mode(picked); });
    _mode_bar.on_drag_to([this](Mode dragged_to) { _follow_dragged_mode(dragged_to); });
    root_layout->add_widget(_mode_bar.place_in(root), {.rank = 1});

    // 9. The stop-alarm button; the tick places it.
    stop_alarm_button =
        new QPushButton(QString::fromUtf8("  \xF0\x9F\x9B\x91  Stop Alarm  "), root);
    stop_alarm_button->setObjectName("dynamic_island_btn");
    stop_alarm_button->setAccessibleName("Stop Alarm");
    {
        QFont f("Times New Roman", 11);
        f.setBold(true);
        stop_alarm_button->setFont(f);
    }
    stop_alarm_button->setStyleSheet(
        button_style("#1C1A19", "#FFFFFF", "#2E2B2A", "#FFFFFF", 8, 18));
    stop_alarm_button->setFlat(true);
    // Reached with Tab, by those who cannot see it; Space keeps acting on the mode.
    stop_alarm_button->setFocusPolicy(Qt::TabFocus);
    keep_space_for_the_mode(stop_alarm_button);
    QObject::connect(stop_alarm_button, &QPushButton::clicked, root, [this] { stop_alarm(); });
    stop_alarm_button->hide();
    add_hover_effect(stop_alarm_button, "#1C1A19", "#2E2B2A");

    // 10. The settings button.
    settings_button = new QPushButton(QString::fromUtf8("\xE2\x9A\x99"), root);
    settings_button->setObjectName("toggle_btn");
    settings_button->setAccessibleName("Settings");
    settings_button->setFont(QFont("Times New Roman", 16));
    settings_button->setStyleSheet(button_style("#22201E", "white", "#33302E", "white", 0, 0));
    settings_button->setFocusPolicy(Qt::TabFocus);
    keep_space_for_the_mode(settings_button);
    QObject::connect(settings_button, &QPushButton::clicked, root,
                     [this] { toggle_settings_panel(); });
    add_hover_effect(settings_button, "#22201E", "#35322F");
    settings_button->hide();
    if (!hide_btn_state)
        _place_toggle_btn();

    // 11-12. The settings panel, built but not placed yet.
    _create_settings_panel();

    _install_window_accessible();
    _settings_panel->install_accessible();
    _digit_row->install_accessible();
    _mode_bar.announce_mode();
    // The window's own Tab stops show where the focus is, as the panel's controls do.
    mark_focus_on(root, {_digit_row->container(), settings_button, stop_alarm_button});
}

void MinimalistClockApp::add_hover_effect(QPushButton* btn, const char* normal_bg,
                                          const char* hover_bg) {
    // The hover colour goes into a dynamic property the style sheet selects on, so the
    // pressed colours stay as they are.
    const QString base = btn->styleSheet();
    const QString normal = QString("QPushButton:!pressed { background-color: %1; }").arg(normal_bg);
    const QString hover = QString("QPushButton:!pressed { background-color: %1; }").arg(hover_bg);
    QPointer<QPushButton> guard(btn);
    auto set = [guard, base](const QString& extra) {
        if (guard)
            guard->setStyleSheet(base + extra);
    };
    seams.router.on_widget(btn, QEvent::Enter, [set, hover](QObject*, QEvent*) {
        set(hover);
        return false;
    });
    seams.router.on_widget(btn, QEvent::Leave, [set, normal](QObject*, QEvent*) {
        set(normal);
        return false;
    });
}

void MinimalistClockApp::on_close() {
    if (_closed)
        return;
    // 1-4.
    _daily_alarm.stop();
    _digit_row->stop_pulse();
    _window_frame.cancel_title_bar_retries();
    allow_display_sleep();
    // 5.
    save_config();
    // 6. Nothing scheduled runs any more; the window goes and the loop ends. The
    // window itself is deleted by main once the loop has returned.
    _closed = true;
    seams.scheduler.shutdown();
    root->hide();
    QCoreApplication::quit();
}
