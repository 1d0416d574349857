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
//   Persistence      persistence/config.cpp
//   Sound            sound/cues.cpp
//   Desktop          desktop/app_icon.cpp, display_sleep.cpp
//
// Pure logic lives beside each subsystem as free functions without Qt; the parts with
// state of their own (the modes' runs, the mode bar, the settings panel, the screen
// reader's announcer) are held privately.
#pragma once

#include "clock_app/countdown_timer.h"
#include "clock_app/daily_alarm.h"
#include "clock_app/interval_phase.h"
#include "clock_app/interval_trainer.h"
#include "clock_app/mode.h"
#include "clock_app/pomodoro_run.h"
#include "clock_app/screen_reader_announcer.h"
#include "clock_app/stopwatch.h"
#include "desktop/window_frame.h"
#include "display/digit_row_view.h"
#include "display/progress_bar_view.h"
#include "display/progress_math.h"
#include "mode_bar/mode_bar.h"
#include "persistence/settings_file.h"
#include "seams/scheduler.h"
#include "seams/time_source.h"
#include "settings_panel/settings_panel.h"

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
class RingState;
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

class MinimalistClockApp : public PersistedSettings {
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
    // General and display. The persisted fields come from PersistedSettings.
    static constexpr std::array<Mode, 6> modes_list = ALL_MODES;
    Mode mode = Mode::clock;
    double _last_click_time = 0.0;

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

    // ---- Widgets (create_widgets, clock_app/construction.cpp) --------------------
    QWidget* display_frame = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* stop_alarm_button = nullptr;
    QPushButton* settings_button = nullptr;

    PrecedenceLayout* _display_layout = nullptr;
    // Changes whenever pomodoro_phases does, so the bar's sums of a long sequence are
    // worked out once per sequence.
    std::uint64_t _pomodoro_phases_version = 0;

    // ---- Core: construction and close (clock_app/construction.cpp) ---------------
    void create_widgets();
    void add_hover_effect(QPushButton* btn, const char* normal_bg = "#2A2827",
                          const char* hover_bg = "#3D3A38");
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
    void _forget_window_state();
    void _announce_mode_change();
    void _announce_status_change(const QString& status);
    void _announce_start_pause(bool was_running, bool was_paused, const QString& status_before);
    void _announce_alarm_state();
    void _announce_alarm_set();
    // Full screen entered or left, then told.
    void _toggle_fullscreen_and_tell();
    // "Timer, paused, 00:00:43": the mode, its state where it has one, the time shown.
    QString _spoken_state() const;
    void _ask_for_attention();
    bool _mode_running() const;
    bool _a11y_alarm_ringing = false;      // the ringing last announced
    bool _alarm_alerted = false;           // the window asked for attention for this ring
    bool _a11y_greeted = false;            // the first activation was announced
    std::optional<Mode> _a11y_status_mode; // the mode the status line last showed
    bool _a11y_hold_status = false;        // a press is changing the status line

    // ---- Digit display: the row (clock_app/digit_display.cpp) --------------------
    // Hands the row the text, the spacing and whether it pulses; the row redraws what
    // changed.
    void display_time_string(const std::string& text, bool force_layout = false);
    void on_window_resize(QObject* widget);
    void update_spacing(int val);
    void update_font_size(int val);
    void _announce_row_text(bool text_changed);
    bool _a11y_row_stale = false; // the row's name lags the shown text
    std::optional<double> _a11y_row_announced_at;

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
    void _place_toggle_btn();

    // ---- Keys and routing (clock_app/key_bindings.cpp) ---------------------------
    void bind_shortcuts();
    bool handle_escape_key(QEvent* event);
    bool handle_left_arrow(QEvent* event);
    bool handle_right_arrow(QEvent* event);

    // ---- Persistence (persistence/config.cpp) ------------------------------------
    void load_config();
    void save_config();

    // ---- Sound (sound/cues.cpp) --------------------------------------------------
    void play_timer_beep();
    void play_interval_phase_start();
    void play_interval_complete();
    // Plays the melody while this ring, begun just now, goes on.
    void play_japanese_flute_loop(std::shared_ptr<RingState> ring);

    // ---- Desktop (desktop/) ------------------------------------------------------
    void set_app_icon();
    void prevent_display_sleep();
    void allow_display_sleep();

  private:
    CountdownTimer _countdown_timer{timer_duration_seconds};
    Stopwatch _stopwatch;
    IntervalTrainer _interval_trainer;
    DailyAlarm _daily_alarm;
    PomodoroRun _pomodoro_run;
    ScreenReaderAnnouncer _screen_reader{seams.scheduler};
    WindowFrame _window_frame;
    ModeBar _mode_bar{seams.scheduler, seams.router};
    std::unique_ptr<DigitRow> _digit_row;           // made with the widgets
    std::unique_ptr<SettingsPanel> _settings_panel; // made with the widgets
    ProgressBar _progress_bar;
    // Refilled by every redraw of the bar; their capacity and sums stay, so a tick
    // allocates nothing.
    std::vector<double> _progress_milestones;
    PomodoroBarShape _pomodoro_bar_shape;
    bool _closed = false;
    TimerId _tick_id = NO_TIMER;
};
