// Start and pause: presses on the display, the debounce, Space, and the paused test.
#include "harness/app_fixture.h"
#include "sound/ring_state.h"

#include <QLabel>
#include <QTest>
#include <cmath>
#include <optional>

namespace {

class StartPauseTest : public AppFixture {
  protected:
    void SetUp() override {
        start();
        advance(50);
    }
    // A left press and release on the first digit, as a mouse would give them.
    void click_digits() {
        QTest::mouseClick(a().digit_row().labels().at(0), Qt::LeftButton, {}, QPoint(3, 3));
    }
    void double_click_digits() {
        QTest::mouseDClick(a().digit_row().labels().at(0), Qt::LeftButton, {}, QPoint(3, 3));
    }
    void key(Qt::Key k) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, k);
    }
    void to_mode(Mode m) {
        a().set_mode(m);
        advance(100);
    }
    // What the 25/5 template's button does; the sequence is then shown, never started.
    void configure_pomodoro() { a().set_pomodoro_sequence({{"Work", 1500}, {"Break", 300}}); }
    void ring() { ring_alarm(); }
};

TEST_F(StartPauseTest, DebounceAcceptsPressesTwoTenthsApart) {
    struct Case {
        double gap_ms;
        int acted;
    } cases[] = {{100, 1}, {199, 1}, {200, 2}, {201, 2}, {300, 2}, {1000, 2}};
    to_mode(Mode::stopwatch);
    for (const auto& c : cases) {
        advance(1000);
        const bool before = a().stopwatch().running();
        click_digits();
        advance(c.gap_ms);
        click_digits();
        const bool flipped_twice = a().stopwatch().running() == before;
        EXPECT_EQ(flipped_twice ? 2 : 1, c.acted) << c.gap_ms;
        if (a().stopwatch().running()) { // leave it stopped for the next case
            advance(300);
            click_digits();
        }
        ASSERT_FALSE(a().stopwatch().running());
    }
}

TEST_F(StartPauseTest, ExactlyTwoTenthsIsAcceptedDespiteRounding) {
    to_mode(Mode::stopwatch);
    // Wall-clock seconds near 1.77e9 cannot hold 0.2 exactly: find start times at which
    // the computed gap comes out below 0.2, and check such presses still act.
    int short_gaps = 0;
    for (int offset = 0; offset < 40; ++offset) {
        advance(1000 + offset);
        const double t0 = clock.now();
        click_digits();
        advance(200);
        if (clock.now() - t0 < 0.2)
            ++short_gaps;
        click_digits();
        EXPECT_FALSE(a().stopwatch().running()) << offset; // started, then stopped again
        EXPECT_EQ(a().press_debounce().last_accepted(), clock.monotonic());
    }
    EXPECT_GT(short_gaps, 0) << "no start time exercised the rounding";
}

TEST_F(StartPauseTest, SecondPressOfADoubleClickActs) {
    to_mode(Mode::stopwatch);
    click_digits();
    advance(300);
    double_click_digits();
    EXPECT_FALSE(a().stopwatch().running());
    EXPECT_NEAR(a().stopwatch().elapsed_at(clock.monotonic()), 0.3, 1e-6);
}

TEST_F(StartPauseTest, EveryPartOfTheDisplayStartsAndPauses) {
    to_mode(Mode::stopwatch);
    std::vector<QWidget*> targets{a().digit_row().labels().at(0), a().status_line().label(),
                                  a().digit_row().container(), display_frame()};
    for (QWidget* w : targets) {
        const bool before = a().stopwatch().running();
        // display_frame: a point of its own, away from its children.
        const QPoint at = w == display_frame() ? QPoint(5, 5) : QPoint(2, 2);
        ASSERT_EQ(w->childAt(at), nullptr) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        EXPECT_NE(a().stopwatch().running(), before) << w->objectName().toStdString();
        advance(300);
    }
    // Only the left button.
    const bool before = a().stopwatch().running();
    QTest::mouseClick(a().status_line().label(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(a().stopwatch().running(), before);
}

TEST_F(StartPauseTest, TimerPausedWith12_8sLeftStores12AndLosesTheFraction) {
    to_mode(Mode::timer);
    ASSERT_EQ(a().countdown_timer().remaining_seconds(), 300);
    click_digits();
    ASSERT_TRUE(a().countdown_timer().running());
    EXPECT_DOUBLE_EQ(a().countdown_timer().end_timestamp(), clock.monotonic() + 300);
    advance((300 - 12.8) * 1000);
    click_digits();
    EXPECT_FALSE(a().countdown_timer().running());
    EXPECT_EQ(a().countdown_timer().remaining_seconds(), 12);
    EXPECT_TRUE(a().is_paused_active());
    advance(5000);
    click_digits();
    EXPECT_TRUE(a().countdown_timer().running());
    EXPECT_NEAR(a().countdown_timer().end_timestamp() - clock.monotonic(), 12.0, 1e-6);
}

TEST_F(StartPauseTest, TimerStoppedAtZeroStaysAtZero) {
    to_mode(Mode::timer);
    click_digits();
    ASSERT_TRUE(a().countdown_timer().running());
    // Less than a whole second left, and no tick since the last one that found more.
    clock.advance(299.4);
    click_digits();
    EXPECT_FALSE(a().countdown_timer().running());
    EXPECT_EQ(a().countdown_timer().remaining_seconds(), 0);
    EXPECT_FALSE(a().is_paused_active());
    for (int i = 0; i < 3; ++i) {
        advance(500);
        click_digits();
        EXPECT_FALSE(a().countdown_timer().running());
        EXPECT_EQ(a().countdown_timer().remaining_seconds(), 0);
    }
}

TEST_F(StartPauseTest, StopwatchKeepsTheExactElapsedTime) {
    to_mode(Mode::stopwatch);
    click_digits();
    advance(1250);
    click_digits();
    EXPECT_NEAR(a().stopwatch().elapsed_at(clock.monotonic()), 1.25, 1e-6);
    advance(7000); // paused: nothing gathers
    click_digits();
    advance(2500);
    click_digits();
    EXPECT_NEAR(a().stopwatch().elapsed_at(clock.monotonic()), 3.75, 1e-6);
    EXPECT_TRUE(a().is_paused_active());
}

TEST_F(StartPauseTest, PomodoroStartsAndPausesLikeTheTimer) {
    configure_pomodoro();
    to_mode(Mode::pomodoro);
    EXPECT_TRUE(a().is_paused_active()); // set up, never started
    click_digits();
    ASSERT_TRUE(a().pomodoro_run().running());
    EXPECT_DOUBLE_EQ(a().pomodoro_run().end_timestamp(), clock.monotonic() + 1500);
    advance(100500);
    click_digits();
    EXPECT_FALSE(a().pomodoro_run().running());
    EXPECT_EQ(a().pomodoro_run().remaining_seconds(), 1399);
    EXPECT_FALSE(a().settings_panel().is_open());
}

TEST_F(StartPauseTest, UnconfiguredAlarmOrPomodoroOpensTheirSettings) {
    for (Mode m : {Mode::alarm, Mode::pomodoro}) {
        to_mode(m);
        const double last = a().press_debounce().last_accepted();
        click_digits();
        EXPECT_TRUE(a().settings_panel().is_open()) << m; // the press went no further
        EXPECT_EQ(a().press_debounce().last_accepted(), last) << m;
        click_digits();
        EXPECT_FALSE(a().settings_panel().is_open()) << m;
        key(Qt::Key_Space);
        EXPECT_TRUE(a().settings_panel().is_open()) << m;
        key(Qt::Key_Space);
        EXPECT_FALSE(a().settings_panel().is_open()) << m;
    }
}

TEST_F(StartPauseTest, OpenPanelOnlyClosesAndThePressDoesNotCount) {
    to_mode(Mode::stopwatch);
    click_digits();
    advance(300);
    click_digits(); // stopped, and the last accepted press is now
    const double last = a().press_debounce().last_accepted();
    a().toggle_settings_panel();
    ASSERT_TRUE(a().settings_panel().is_open());
    advance(50);
    click_digits();
    EXPECT_FALSE(a().settings_panel().is_open());
    EXPECT_FALSE(a().stopwatch().running());
    EXPECT_EQ(a().press_debounce().last_accepted(), last);
    advance(160); // 0.21 s after the last accepted press: acts at once
    click_digits();
    EXPECT_TRUE(a().stopwatch().running());
}

TEST_F(StartPauseTest, ClockPressStoresOnlyTheTime) {
    const double last_before = a().press_debounce().last_accepted();
    const std::string digits_before = digits();
    click_digits();
    EXPECT_NE(a().press_debounce().last_accepted(), last_before);
    EXPECT_EQ(a().press_debounce().last_accepted(), clock.monotonic());
    EXPECT_EQ(digits(), digits_before);
    EXPECT_FALSE(a().stopwatch().running() || a().countdown_timer().running() ||
                 a().pomodoro_run().running() || a().interval_trainer().running() ||
                 a().settings_panel().is_open());
}

TEST_F(StartPauseTest, RingingAlarmStopsByPressUnlessDebouncedAndBySpaceAlways) {
    to_mode(Mode::alarm);
    ring(); // saved through the panel, as a user sets it
    click_digits();
    EXPECT_FALSE(a().is_alarm_ringing());

    clock.step(86'400); // the same minute of the next date rings again
    ring();
    advance(100);
    click_digits(); // within 0.2 s of the last accepted press
    EXPECT_TRUE(a().is_alarm_ringing());
    const double last = a().press_debounce().last_accepted();
    key(Qt::Key_Space);
    EXPECT_FALSE(a().is_alarm_ringing());
    EXPECT_EQ(a().press_debounce().last_accepted(),
              last); // Space skipped the debounce and stored nothing
}

TEST_F(StartPauseTest, RingingInAnotherModeActsOnThatMode) {
    to_mode(Mode::stopwatch);
    ring();
    click_digits();
    EXPECT_TRUE(a().stopwatch().running());
    EXPECT_TRUE(a().is_alarm_ringing());
    advance(300);
    key(Qt::Key_Space);
    EXPECT_FALSE(a().stopwatch().running());
    EXPECT_TRUE(a().is_alarm_ringing());
}

TEST_F(StartPauseTest, SpaceBehavesLikeAPressDebounceIncluded) {
    to_mode(Mode::stopwatch);
    key(Qt::Key_Space);
    EXPECT_TRUE(a().stopwatch().running());
    advance(100);
    key(Qt::Key_Space);
    EXPECT_TRUE(a().stopwatch().running());
    advance(100);
    key(Qt::Key_Space);
    EXPECT_FALSE(a().stopwatch().running());
}

TEST_F(StartPauseTest, IntervalPressTogglesTheTrainer) {
    to_mode(Mode::interval);
    ASSERT_EQ(a().interval_trainer().phase(), IntervalPhase::idle);
    click_digits();
    EXPECT_TRUE(a().interval_trainer().running());
    advance(300);
    click_digits();
    EXPECT_FALSE(a().interval_trainer().running());
    EXPECT_TRUE(a().is_paused_active());
}

// The debounce is a duration: a step of the wall clock either way neither locks the
// display nor lets a second press through early.
TEST_F(StartPauseTest, WallClockStepsDoNotTouchTheDebounce) {
    to_mode(Mode::stopwatch);
    for (const double step : {-3600.0, 3600.0}) {
        click_digits();
        const bool running = a().stopwatch().running();
        clock.step(step);
        click_digits(); // at the same instant: a bounce
        EXPECT_EQ(a().stopwatch().running(), running) << step;
        advance(300);
        click_digits();
        EXPECT_NE(a().stopwatch().running(), running) << step;
        advance(300);
    }
}

// The interval trainer reaches its phases by presses and ticks: one round of a 40 s work
// phase and a 20 s break.
TEST_F(StartPauseTest, PausedPartWayFollowsTheIntervalTrainersPhases) {
    to_mode(Mode::interval);
    enter_in_panel({{"iv_rounds_entry", "1"}}, "set_reset_interval_btn");
    struct Step {
        double wait_ms; // ticks run meanwhile
        bool press;
        IntervalPhase phase;
        bool running;
        bool want;
    } steps[] = {
        {0, false, IntervalPhase::idle, false, false},
        {0, true, IntervalPhase::work, true, false},
        {5'000, true, IntervalPhase::work, false, true},
        {300, true, IntervalPhase::work, true, false},
        {36'000, false, IntervalPhase::break_, true, false},
        {5'000, true, IntervalPhase::break_, false, true},
        {300, true, IntervalPhase::break_, true, false},
        {20'000, false, IntervalPhase::done, false, false},
        {300, true, IntervalPhase::idle, false, false},
    };
    for (const auto& s : steps) {
        advance(s.wait_ms);
        if (s.press)
            click_digits();
        const std::string at = std::to_string(a().interval_trainer().remaining_seconds()) + " s";
        ASSERT_EQ(a().interval_trainer().phase(), s.phase) << at;
        EXPECT_EQ(a().interval_trainer().running(), s.running) << s.phase << " " << at;
        EXPECT_EQ(a().is_paused_active(), s.want) << s.phase << " " << at;
    }
}

// The pomodoro reaches its states by a template, presses and time passing at once (no
// tick runs, so no phase ends or renders).
TEST_F(StartPauseTest, PausedPartWayFollowsPressesOnThePomodoro) {
    struct Step {
        Mode mode;
        std::optional<std::int64_t> sequence; // one phase of these seconds, set now
        double wait_s;                        // before the press
        bool press;
        const char* state;
        bool want;
    } steps[] = {
        {Mode::pomodoro, std::nullopt, 0, false, "no sequence set", false},
        {Mode::pomodoro, 1500, 0, false, "set, never started", true},
        {Mode::pomodoro, std::nullopt, 0.3, true, "running", false},
        {Mode::pomodoro, std::nullopt, 800.5, true, "paused with 699 s left", true},
        {Mode::clock, std::nullopt, 0, false, "pomodoro paused", false},
        {Mode::alarm, std::nullopt, 0, false, "pomodoro paused", false},
        {Mode::pomodoro, std::nullopt, 0.3, true, "running again", false},
        {Mode::pomodoro, std::nullopt, 697.5, true, "paused with 1 s left", true},
        {Mode::pomodoro, std::nullopt, 0.3, true, "running again", false},
        {Mode::pomodoro, std::nullopt, 0.4, true, "stopped at zero", false},
        {Mode::pomodoro, 0, 0, false, "a first phase of zero, set", false},
        {Mode::pomodoro, std::nullopt, 0.3, true, "a first phase of zero, pressed", false},
    };
    std::optional<Mode> shown;
    for (const auto& s : steps) {
        if (s.sequence) {
            a().set_pomodoro_sequence({{"Work", *s.sequence}});
            shown = Mode::pomodoro;
        }
        if (shown != s.mode) {
            a().set_mode(s.mode);
            shown = s.mode;
        }
        clock.advance(s.wait_s);
        if (s.press)
            click_digits();
        EXPECT_EQ(a().is_paused_active(), s.want) << s.mode << ": " << s.state;
    }
    EXPECT_FALSE(a().pomodoro_run().running());
    EXPECT_EQ(a().pomodoro_run().remaining_seconds(), 0);
    a().set_pomodoro_sequence({{"Work", 1500}});
    EXPECT_TRUE(a().is_paused_active()); // set, never started
}

class UnsetSequence : public AppFixture {};

// Only a sequence marked set is shown and counts as paused, whatever the file holds.
TEST_F(UnsetSequence, ASequenceTheFileDoesNotMarkSetIsNeverPaused) {
    write_config(R"({"pomodoro_phases": [["Work", 1500]], "pomodoro_configured": false})");
    start();
    a().set_mode(Mode::pomodoro);
    advance(30);
    EXPECT_FALSE(a().settings().pomodoro_configured);
    EXPECT_FALSE(a().is_paused_active());
}

// The timer and the stopwatch reach their states by presses, the time between two
// presses passing at once (no tick runs, so nothing completes or renders).
TEST_F(StartPauseTest, PausedPartWayFollowsPressesOnTheTimerAndTheStopwatch) {
    struct Step {
        Mode mode;
        double wait_s; // before the press
        bool press;
        const char* state;
        bool want;
    } steps[] = {
        {Mode::timer, 0, false, "at its full duration, 300 s", false},
        {Mode::timer, 0, true, "running", false},
        {Mode::timer, 0.5, true, "paused with 299 s left", true},
        {Mode::timer, 0.3, true, "running again", false},
        {Mode::timer, 148.5, true, "paused with 150 s left", true},
        {Mode::timer, 0.3, true, "running again", false},
        {Mode::timer, 148.5, true, "paused with 1 s left", true},
        {Mode::stopwatch, 0, false, "never started", false},
        {Mode::stopwatch, 0.3, true, "running", false},
        {Mode::stopwatch, 5, true, "paused after 5 s", true},
        {Mode::clock, 0, false, "timer and stopwatch paused", false},
        {Mode::alarm, 0, false, "timer and stopwatch paused", false},
        {Mode::stopwatch, 0.3, true, "running again", false},
        {Mode::timer, 0.3, true, "running again", false},
        {Mode::timer, 0.4, true, "stopped at zero", false},
    };
    std::optional<Mode> shown;
    for (const auto& s : steps) {
        if (shown != s.mode) {
            a().set_mode(s.mode);
            shown = s.mode;
        }
        clock.advance(s.wait_s);
        if (s.press)
            click_digits();
        EXPECT_EQ(a().is_paused_active(), s.want) << s.mode << ": " << s.state;
    }
    EXPECT_EQ(a().countdown_timer().remaining_seconds(), 0);
    EXPECT_NEAR(a().stopwatch().elapsed_at(clock.monotonic()), 5.7, 1e-6); // running again
}

} // namespace
