// ClockApp: the top-level object. It makes the parts, hands each part's reports to what
// the others do, and runs the 30 ms tick by asking the shown mode's part. It holds only
// the settings, the shown mode and the parts; each part keeps its own state.
//
// Its member functions are in this folder, a file per concern: construction.cpp, tick.cpp,
// start_pause.cpp, mode_switching.cpp, timer_mode.cpp, alarm_mode.cpp, pomodoro_mode.cpp,
// interval_mode.cpp, digit_display.cpp, progress_feed.cpp, announcements.cpp,
// general_settings.cpp, key_bindings.cpp and app_settings.cpp.
#pragma once

#include "clock_app/app_seams.h"
#include "clock_app/press_debounce.h"
#include "desktop/window_frame.h"
#include "display/digit_row_view.h"
#include "display/progress_bar_view.h"
#include "mode_bar/mode_bar.h"
#include "modes/countdown_timer.h"
#include "modes/daily_alarm.h"
#include "modes/interval_trainer.h"
#include "modes/mode.h"
#include "modes/pomodoro_run.h"
#include "modes/stopwatch.h"
#include "persistence/settings_file.h"
#include "screen_reader/row_name_throttle.h"
#include "screen_reader/screen_reader_announcer.h"
#include "screen_reader/window_description.h"
#include "settings_panel/settings_panel.h"
#include "sound/cue_player.h"
#include "window_controls/status_line.h"
#include "window_controls/window_button.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainWindow;
class PrecedenceLayout;
class QEvent;
class QObject;
class QWidget;

class ClockApp {
  public:
    ClockApp(MainWindow* window, AppSeams seams);
    ~ClockApp();
    ClockApp(const ClockApp&) = delete;
    ClockApp& operator=(const ClockApp&) = delete;

    // What the settings file holds; every change is written at once.
    const PersistedSettings& settings() const { return _settings; }
    Mode mode() const { return _mode; }
    bool is_alarm_ringing() const { return _daily_alarm.ringing(); }
    // The wall-clock instant the ring ends at, on the monotonic clock's reckoning.
    double alarm_ring_end_time() const;
    // The shown mode is stopped part-way (the digits pulse).
    bool is_paused_active() const;
    bool closed() const { return _closed; }

    // The parts, read-only: presses, keys, the panel and the tick change them.
    const CountdownTimer& countdown_timer() const { return _countdown_timer; }
    const Stopwatch& stopwatch() const { return _stopwatch; }
    const DailyAlarm& daily_alarm() const { return _daily_alarm; }
    const PomodoroRun& pomodoro_run() const { return _pomodoro_run; }
    const IntervalTrainer& interval_trainer() const { return _interval_trainer; }
    const PressDebounce& press_debounce() const { return _press_debounce; }
    const WindowFrame& window_frame() const { return _window_frame; }
    const ModeBar& mode_bar() const { return _mode_bar; }
    const DigitRow& digit_row() const { return *_digit_row; }
    const ProgressBar& progress_bar() const { return _progress_bar; }
    const StatusLine& status_line() const { return _status_line; }
    const WindowButton& stop_alarm_button() const { return _stop_alarm_button; }
    const WindowButton& settings_button() const { return _settings_button; }
    const SettingsPanel& settings_panel() const { return *_settings_panel; }

    // What the user's presses, keys and the panel's controls do.
    void set_mode(Mode new_mode);
    void cycle_mode(int direction);
    // A press on the display: start or pause, a ringing alarm stopped, an open panel
    // closed; within 0.2 s of the last accepted press, nothing.
    bool handle_display_click(QEvent* event = nullptr);
    void handle_space();
    void toggle_settings_panel();
    void stop_alarm();
    // A template's or a typed sequence, shown from its first phase, never started.
    void set_pomodoro_sequence(const std::vector<PomodoroPhase>& phases);
    void update_spacing(int value);
    void update_font_size(int value);
    // The progress bar of that mode's section switched on or off.
    void show_progress(Mode section, bool on);
    void save_config();

    // One tick's work without arming the next; the benchmarks step it themselves.
    void run_tick_steps();
    // The renders a tick makes: the digits' text (the row redraws what changed), the
    // status line, the progress bar, the digits fitted to the window.
    void show_text(const std::string& text, bool force_layout = false);
    void update_status_line();
    void redraw_progress_bar();
    void on_window_resize(QObject* widget);

  private:
    // construction.cpp
    void create_widgets();
    void on_close();
    // tick.cpp
    void tick();
    void tick_clock(const LocalDateTime& reading);
    void tick_stopwatch();
    // start_pause.cpp, and each mode's tick step, section and events
    void tick_timer();
    void apply_timer_settings();
    void alarm_steps(const LocalDateTime& reading);
    void tick_alarm();
    void apply_alarm_settings();
    void tick_pomodoro();
    void apply_custom_pomodoro();
    void tick_interval();
    void press_interval();
    IntervalLengths interval_lengths() const;
    void on_interval_event(IntervalTrainer::Event event);
    void apply_interval_settings();
    // mode_switching.cpp: the mode follows the bar's held dot at once, without a glide.
    void follow_dragged_mode(Mode new_mode);
    // announcements.cpp: what a screen reader is told, through the announcer.
    void install_window_accessible();
    void announce_mode_change();
    void announce_start_pause(bool was_running, bool was_paused, const QString& status_before);
    void announce_alarm_state();
    void announce_alarm_set();
    void toggle_fullscreen_and_tell();
    // "Timer, paused, 00:00:43": the mode, its state where it has one, the time shown.
    QString spoken_state() const;
    void ask_for_attention();
    bool mode_running() const;
    void play_cue(Cue cue); // with the window asking for attention where it is not active
    // digit_display.cpp
    void rename_row(bool text_changed);
    // general_settings.cpp: the panel made and what it reports wired
    void create_settings_panel();
    void apply_section(Mode section);
    void set_24_hour_format(bool on);
    void set_settings_button_hidden(bool hidden);
    // key_bindings.cpp
    void bind_shortcuts();
    bool handle_escape_key(QEvent* event);
    bool handle_left_arrow(QEvent* event);
    bool handle_right_arrow(QEvent* event);
    // app_settings.cpp
    void load_config();

    AppSeams _seams;
    MainWindow* _window;
    PersistedSettings _settings; // before the parts that start from it
    Mode _mode = Mode::clock;
    CountdownTimer _countdown_timer{_settings.timer_duration_seconds};
    Stopwatch _stopwatch;
    PressDebounce _press_debounce;
    IntervalTrainer _interval_trainer;
    DailyAlarm _daily_alarm;
    PomodoroRun _pomodoro_run;
    ScreenReaderAnnouncer _screen_reader{_seams.scheduler};
    std::unique_ptr<WindowDescription> _window_description; // made with the widgets
    CuePlayer _cues{_seams.cue_threads, _seams.tones, _seams.time};
    WindowFrame _window_frame;
    ModeBar _mode_bar{_seams.scheduler, _seams.router};
    std::unique_ptr<DigitRow> _digit_row;           // made with the widgets
    std::unique_ptr<SettingsPanel> _settings_panel; // made with the widgets
    ProgressBar _progress_bar;
    RowNameThrottle _row_name_throttle;
    StatusLine _status_line;
    WindowButton _stop_alarm_button{STOP_ALARM_BUTTON};
    WindowButton _settings_button{SETTINGS_BUTTON};
    QWidget* _display_frame = nullptr;
    PrecedenceLayout* _display_layout = nullptr;
    std::optional<int> _last_clock_second; // the clock renders once a second
    bool _alarm_told_ringing = false;      // the ringing last announced
    bool _alarm_alerted = false;           // the window asked for attention for this ring
    bool _greeted = false;                 // the first activation was announced
    bool _closed = false;
    TimerId _tick_id = NO_TIMER;
};
