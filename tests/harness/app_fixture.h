// Builds the real application object on the offscreen platform with virtual time,
// in a fresh working directory of its own.
#pragma once

#include "clock_app/clock_app.h"
#include "harness/fakes.h"
#include "harness/mode_printing.h"
#include "harness/virtual_cues.h"
#include "harness/virtual_scheduler.h"
#include "sound/cue_player.h"
#include "window/event_router.h"
#include "window/main_window.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class AppFixture : public ::testing::Test {
  protected:
    // 2026-03-14 13:00:00 UTC by default; tests choose TZ themselves where it matters.
    static constexpr double START_WALL = 1'773'493'200.0;

    AppFixture();
    ~AppFixture() override;

    // Writes kelo_config.json into the working directory before start().
    void write_config(const std::string& text);
    std::string read_config() const;
    bool config_exists() const;

    // Constructs the application object (as main does) and shows the window. Without
    // the flush nothing posted during construction has been handled yet.
    void start(bool flush = true);
    // Runs between creating the window and constructing the object on it.
    virtual void on_window_created() {}
    void close_app();
    void advance(double ms) { scheduler.advance(ms); }
    // A press on the display (the status line), as start/pause takes it.
    void press_display();
    // The stopwatch or timer shown: started by a press and paused by another once
    // seconds have passed at once, with no tick between, so nothing renders the run.
    void run_between_presses(double seconds);
    // The alarm set to the minute the clock reads now and switched on, as a save leaves
    // it; time passes up to the tick that starts the ring. It rings once a date: a
    // second ring on the same date needs a save or the next date.
    void ring_alarm();
    // Through the settings panel, as a user sets them; each change is saved.
    void open_panel();
    void save_alarm_in_panel(const QString& hour, const QString& minute,
                             const char* am_pm = nullptr); // shows the alarm
    void set_24_hour(bool on);
    // Fills the named entries of the open panel's section, then presses the button.
    void enter_in_panel(std::initializer_list<std::pair<const char*, QString>> entries,
                        const char* button);
    // A press on the panel's button or check box of that name.
    void click_in_panel(const char* name);

    ClockApp& a() { return *app; }
    std::string digits() const; // the shown digit labels' text
    // The display area above the mode bar, by its object name.
    QWidget* display_frame() const;
    QString status() const;

    FakeTimeSource clock{START_WALL};
    VirtualScheduler scheduler{clock};
    FakeDialogs dialogs;
    CountingCueThreads cue_threads;
    NullDesktop desktop;
    Desktop* desktop_override = nullptr; // used instead of desktop when set
    std::shared_ptr<ToneGenerator> tones;
    EventRouter router;
    QTemporaryDir dir;
    QString old_cwd;
    MainWindow* window = nullptr;
    std::unique_ptr<ClockApp> app;

    // Sound on virtual time: call before start(). Wires fake_tones as the tone
    // generator and runs every cue in lockstep with the scheduler.
    void use_virtual_sound();
    std::shared_ptr<FakeToneGenerator> fake_tones;
    std::unique_ptr<VirtualCueThreads> virtual_cues; // ends its threads before clock goes
    // A player on the threads and tone generator the application object was given.
    CuePlayer cues();
};
