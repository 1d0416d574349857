// MinimalistClockApp: the one application object.
//
// One class, many files: each member function is defined in the folder of the
// subsystem that owns it. Contents, one line per subsystem:
//
//   Core and modes   clock_app/construction.cpp, tick.cpp, start_pause.cpp,
//                    mode_switching.cpp, timer_mode.cpp, alarm_mode.cpp,
//                    pomodoro_mode.cpp, interval_mode.cpp, announcements.cpp
//   Digit display    clock_app/digit_display.cpp (the DigitRow's inputs and name),
//                    display/progress_bar.cpp
//   Mode bar         mode_bar/mode_bar.cpp, mode_bar_accessible.cpp
//   Settings panel   clock_app/general_settings.cpp (what the panel reports)
//   Keys             clock_app/key_bindings.cpp
//   Settings         clock_app/app_settings.cpp
//
// The status line and the window's own buttons are parts in window_controls/.
//
// Pure logic lives beside each subsystem as free functions without Qt; the parts with
// state of their own (the modes' runs, the mode bar, the screen reader's announcer) are
// held privately.
#pragma once

#include "clock_app/countdown_timer.h"
#include "clock_app/daily_alarm.h"
#include "clock_app/interval_phase.h"
#include "clock_app/interval_trainer.h"
#include "clock_app/mode.h"
#include "clock_app/pomodoro_run.h"
#include "clock_app/press_debounce.h"
#include "clock_app/screen_reader_announcer.h"
#include "clock_app/stopwatch.h"
#include "clock_app/window_description.h"
#include "desktop/window_frame.h"
#include "display/digit_row_view.h"
#include "display/progress_bar_view.h"
#include "display/progress_math.h"
#include "display/row_name_throttle.h"
#include "mode_bar/mode_bar.h"
#include "persistence/settings_file.h"
#include "seams/scheduler.h"
#include "seams/time_source.h"
#include "settings_panel/settings_panel.h"
#include "sound/cue_player.h"
#include "window_controls/settings_button.h"
#include "window_controls/status_line.h"
#include "window_controls/stop_alarm_button.h"

#include <QRgb>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEvent;
class QHBoxLayout;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

class CanvasWidget;
class CueThreads;
class Desktop;
class Dialogs;
class EventRouter;
class MainWindow;
class PrecedenceLayout;
class ToneGenerator;

// Everything that depends on time or the platform, handed in by main.cpp or a test.
struct AppSeams {
    TimeSource& time;
    Scheduler& scheduler;
    CueThreads& cue_threads;
    std::shared_ptr<ToneGenerator> tones; // null: the platform has no tone generator
    Dialogs& dialogs;
    Desktop& desktop;
    EventRouter& router;
};

class MinimalistClockApp {
  public:
    MinimalistClockApp(MainWindow* root, AppSeams seams);
    ~MinimalistClockApp();
    MinimalistClockApp(const MinimalistClockApp&) = delete;
    MinimalistClockApp& operator=(const MinimalistClockApp&) = delete;

    // ---- Class constants -------------------------------------------------------
    static constexpr const char* BG_COLOR = "#121110";
    static constexpr const char* TITLE_BAR_COLOR = "#121110";
    static constexpr const char* TITLE_BAR_TEXT_COLOR = "#DDDDDD";

    // ---- Seams -----------------------------------------------------------------
    AppSeams seams;

    // ---- Core and modes: state (clock_app/) --------------------------------------
    // What the settings file holds, read-only: the panel, the keys and the modes' saves
    // change it, and every change is written at once.
    const PersistedSettings& settings() const { return _settings; }
    // The mode shown: set_mode, cycle_mode and the mode bar change it.
    Mode mode() const { return _mode; }
    // The display's presses, read-only: handle_display_click asks it.
    const PressDebounce& press_debounce() const { return _press_debounce; }

    // Window.
    MainWindow* root = nullptr;
    // Full screen and the title bar, read-only: the F key, Escape and the panel's
    // button switch full screen; the window's own events theme the title bar.
    const WindowFrame& window_frame() const { return _window_frame; }

    // Timer and stopwatch, read-only: presses and the tick change them.
    const CountdownTimer& countdown_timer() const { return _countdown_timer; }
    const Stopwatch& stopwatch() const { return _stopwatch; }

    // Alarm, read-only: the tick, a save and the ways to stop it change it. Its hour,
    // minute and switches are among the persisted fields.
    const DailyAlarm& daily_alarm() const { return _daily_alarm; }
    bool is_alarm_ringing() const { return _daily_alarm.ringing(); }
    double alarm_ring_end_time() const;

    // The pomodoro's run, read-only: presses, the tick and a new sequence change it. The
    // sequence and the configured flag are persisted fields.
    const PomodoroRun& pomodoro_run() const { return _pomodoro_run; }

    // Interval trainer, read-only: presses, the tick and its settings change it.
    const IntervalTrainer& interval_trainer() const { return _interval_trainer; }

    // The mode selector bar, read-only: its own input, set_mode and resizes change it.
    const ModeBar& mode_bar() const { return _mode_bar; }

    // The progress bar, read-only: redraw_progress_bar hands it what the mode shows.
    const ProgressBar& progress_bar() const { return _progress_bar; }

    // The digit row, read-only: the renders below change it.
    const DigitRow& digit_row() const { return *_digit_row; }
    std::optional<int> _last_clock_second;

    // The status line, read-only: update_sub_label hands it the mode's text.
    const StatusLine& status_line() const { return _status_line; }
    // The window's own buttons, read-only: the alarm's steps show and hide the stop-alarm
    // button, the panel's check box the gear.
    const StopAlarmButton& stop_alarm_button() const { return _stop_alarm_button; }
    const SettingsButton& settings_button() const { return _settings_button; }

    // ---- Widgets (create_widgets, clock_app/construction.cpp) --------------------
    QWidget* display_frame = nullptr;

    PrecedenceLayout* _display_layout = nullptr;

    // ---- Core: construction and close (clock_app/construction.cpp) ---------------
    void create_widgets();
    void on_close();
    bool closed() const { return _closed; }

    // ---- Core: the tick (clock_app/tick.cpp) -------------------------------------
    void update_loop();
    void _run_tick_steps();
    void _tick_clock(const LocalDateTime& reading);
    void _tick_stopwatch();

    // ---- Core: start and pause (clock_app/start_pause.cpp) -----------------------
    bool handle_display_click(QEvent* event = nullptr);
    void handle_spacebar();
    bool is_paused_active() const;

    // ---- Core: timer (clock_app/timer_mode.cpp) ----------------------------------
    void _tick_timer();
    void apply_timer_settings();

    // ---- Core: alarm (clock_app/alarm_mode.cpp) ----------------------------------
    void _alarm_steps(const LocalDateTime& reading);
    void _tick_alarm();
    void stop_alarm();
    void apply_alarm_settings();

    // ---- Core: pomodoro (clock_app/pomodoro_mode.cpp) ----------------------------
    void _tick_pomodoro();
    void set_pomodoro_sequence_inline(const std::vector<PomodoroPhase>& phases);
    void apply_custom_pomodoro_inline();

    // ---- Core: interval (clock_app/interval_mode.cpp) ----------------------------
    void _tick_interval();
    void handle_interval_toggle();
    IntervalLengths _interval_lengths() const;
    // The cues and the status line a press or a step of the trainer calls for.
    void _on_interval_event(IntervalTrainer::Event event);
    void apply_interval_settings();

    // ---- Core: mode switching (clock_app/mode_switching.cpp) ---------------------
    void set_mode(Mode new_mode);
    // The mode follows the bar's held dot at once: no glide, the slider keeps its name.
    void _follow_dragged_mode(Mode new_mode);
    void cycle_mode(int direction);
    void update_sub_label();
    int _mode_index() const;

    // ---- Core: what a screen reader says (clock_app/announcements.cpp) -----------
    // The messages themselves go out through the ScreenReaderAnnouncer.
    void _install_window_accessible();
    void _announce_mode_change();
    void _announce_start_pause(bool was_running, bool was_paused, const QString& status_before);
    void _announce_alarm_state();
    void _announce_alarm_set();
    // Full screen entered or left, then told.
    void _toggle_fullscreen_and_tell();
    // "Timer, paused, 00:00:43": the mode, its state where it has one, the time shown.
    QString _spoken_state() const;
    void _ask_for_attention();
    bool _mode_running() const;
    bool _a11y_alarm_ringing = false; // the ringing last announced
    bool _alarm_alerted = false;      // the window asked for attention for this ring
    bool _a11y_greeted = false;       // the first activation was announced

    // ---- Digit display: the row (clock_app/digit_display.cpp) --------------------
    // Hands the row the text, the spacing and whether it pulses; the row redraws what
    // changed.
    void display_time_string(const std::string& text, bool force_layout = false);
    void on_window_resize(QObject* widget);
    void update_spacing(int val);
    void update_font_size(int val);
    void _announce_row_text(bool text_changed);

    // ---- Digit display: progress bar (display/progress_bar.cpp) ------------------
    // Shows, draws or takes away the bar for the current mode.
    void redraw_progress_bar();
    void toggle_timer_progress();
    void toggle_pomo_progress();
    void toggle_interval_progress();

    // ---- Settings panel (clock_app/general_settings.cpp) -------------------------
    // The panel, read-only: the gear, S, Escape, presses and the modes open, close and
    // rebuild it; tests read its widgets through its sections.
    const SettingsPanel& settings_panel() const { return *_settings_panel; }
    void toggle_settings_panel();
    // Makes the panel and hands it what the app does with each thing reported.
    void _create_settings_panel();
    void _apply_section(Mode section);
    void toggle_24hr_format(bool on);
    void toggle_floating_visibility(bool hidden);

    // ---- Keys and routing (clock_app/key_bindings.cpp) ---------------------------
    void bind_shortcuts();
    bool handle_escape_key(QEvent* event);
    bool handle_left_arrow(QEvent* event);
    bool handle_right_arrow(QEvent* event);

    // ---- Settings (clock_app/app_settings.cpp) -----------------------------------
    void load_config();
    void save_config();

    // ---- Sound -------------------------------------------------------------------
    // A cue, with the window asking for attention where it is not active.
    void _play_cue(Cue cue);

  private:
    PersistedSettings _settings; // before the parts that start from it
    Mode _mode = Mode::clock;
    CountdownTimer _countdown_timer{_settings.timer_duration_seconds};
    Stopwatch _stopwatch;
    PressDebounce _press_debounce;
    IntervalTrainer _interval_trainer;
    DailyAlarm _daily_alarm;
    PomodoroRun _pomodoro_run;
    ScreenReaderAnnouncer _screen_reader{seams.scheduler};
    std::unique_ptr<WindowDescription> _window_description; // made with the widgets
    CuePlayer _cues{seams.cue_threads, seams.tones, seams.time};
    WindowFrame _window_frame;
    ModeBar _mode_bar{seams.scheduler, seams.router};
    std::unique_ptr<DigitRow> _digit_row;           // made with the widgets
    std::unique_ptr<SettingsPanel> _settings_panel; // made with the widgets
    ProgressBar _progress_bar;
    RowNameThrottle _row_name_throttle;
    StatusLine _status_line;
    StopAlarmButton _stop_alarm_button;
    SettingsButton _settings_button;
    bool _closed = false;
    TimerId _tick_id = NO_TIMER;
};
