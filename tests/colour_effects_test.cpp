// The digits' colours: the pulse formulas, the pause pulse and the ringing pulse.
#include "display/pulse_colours.h"
#include "harness/app_fixture.h"
#include "sound/ring_state.h"

#include <QLabel>
#include <QTest>
#include <cmath>
#include <limits>
#include <set>

namespace {

// Checks the grey that paused digits breathe in and the warm swing they show while an alarm rings.
// The first tests call the two colour functions directly with chosen times. The rest drive a whole
// app on a controllable clock: they put it into a state, render by hand or let ticks and frames
// run, then read the colours back from the digit labels. The two effects reach different labels:
// pause frames and the reset to white touch every label, even hidden ones, while the ringing
// colour goes only to labels in the layout.
std::uint32_t red(std::uint32_t c) {
    return c >> 16 & 0xff;
}

// The grey runs between 200 (0xc8) and 255, so elapsed 0 starts at the midpoint, 227.5, which
// comes out as 227 (0xe3). The period is 2.5 s: the peak falls at 0.625 and the trough at 1.875.
// The last two rows are those times plus one period.
TEST(PulseColours, PausePulseBreathesFromMidGreyToWhiteAndDown) {
    struct Case {
        double elapsed;
        std::uint32_t want;
    } cases[] = {
        {0.0, 0xffe3e3e3}, {0.625, 0xffffffff}, {1.25, 0xffe3e3e3},  {1.875, 0xffc8c8c8},
        {2.5, 0xffe3e3e3}, {3.125, 0xffffffff}, {4.375, 0xffc8c8c8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pause_pulse_colour(c.elapsed), c.want) << c.elapsed;
}

TEST(PulseColours, PausePulseIsAGreyWithinItsRangeAndBrightensFirst) {
    std::uint32_t lowest = 255, highest = 0, previous = 0;
    // Steps of 5 ms land exactly on the peak at 625 ms and the trough at 1875 ms, so both ends of
    // the range get sampled.
    for (int ms = 0; ms <= 2500; ms += 5) {
        const std::uint32_t c = pause_pulse_colour(ms / 1000.0);
        const std::uint32_t v = c & 0xff;
        ASSERT_EQ(c >> 24, 0xffu);
        ASSERT_EQ(red(c), v);
        ASSERT_EQ(c >> 8 & 0xff, v);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        // The check stops at 600 ms because the rise ends at 625 ms, and 0 ms has no earlier
        // sample to compare with. It is GE because neighbouring samples can round to the same
        // grey.
        if (ms > 0 && ms <= 600)
            EXPECT_GE(v, previous) << ms; // brightening during the first quarter
        previous = v;
    }
    EXPECT_EQ(lowest, 200u);
    // One step of slack at the top, since a peak that computes to slightly under 255 truncates to
    // 254.
    EXPECT_GE(highest, 254u);
}

TEST(PulseColours, RingingPulseSwingsBetweenWarmDarkAndWhite) {
    struct Case {
        double wall;
        std::uint32_t want;
    } cases[] = {
        {0.0, 0xffb6b4b1},       // (sin 0 + 1) / 2 = 0.5: 182, 180, 177
        {1.0 / 3.0, 0xffffffff}, // a quarter of the 4/3 s period
        {1.0, 0xff6e6964},       // three quarters
        {7.0 / 3.0, 0xff6e6964}, // one period later
        {1e9 + 1.0, 0xff6e6964}, // counted from the epoch, not from a ring's start
    };
    for (const auto& c : cases)
        EXPECT_EQ(ringing_pulse_colour(c.wall), c.want) << c.wall;
}

TEST(PulseColours, ClockReadingsThatAreNotNumbersGiveAColourInRange) {
    // NaN and the infinities have no sine, and at 1e300 the phase carries no meaning. The exact
    // colour is therefore left open, and only the lower bounds and the pause pulse's opaque alpha
    // are required. The upper bound of 255 follows from the 8-bit mask.
    for (double t :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e300}) {
        const std::uint32_t p = pause_pulse_colour(t);
        EXPECT_GE(p & 0xff, 200u) << t;
        EXPECT_EQ(p >> 24, 0xffu) << t;
        const std::uint32_t r = ringing_pulse_colour(t);
        EXPECT_GE(red(r), 110u) << t;
        EXPECT_GE(r & 0xff, 100u) << t;
    }
}

class ColourEffects : public AppFixture {
  protected:
    QRgb colour(std::size_t i) const { return app->digit_row().labels()[i]->colour(); }
    // Every label, laid out or not, shows c.
    void expect_all(QRgb c, const char* where) const {
        for (std::size_t i = 0; i < app->digit_row().labels().size(); ++i)
            EXPECT_EQ(colour(i), c) << where << ": label " << i;
    }
    // The labels of the shown text.
    void expect_shown(QRgb c, const char* where) const {
        for (std::size_t i = 0; i < app->digit_row().labels().size(); ++i)
            if (!app->digit_row().labels()[i]->isHidden())
                EXPECT_EQ(colour(i), c) << where << ": label " << i;
    }
    std::size_t hidden_labels() const {
        std::size_t n = 0;
        for (QLabel* l : app->digit_row().labels())
            n += l->isHidden();
        return n;
    }
    // A stopwatch stopped part-way, rendered now.
    void pause_stopwatch() {
        a().set_mode(Mode::stopwatch);
        run_between_presses(1.0);
        ASSERT_TRUE(a().stopwatch().paused_part_way());
        a().show_text("00:00:01.00");
    }
    // A five-minute timer paused with this many whole seconds left (the next half
    // second is dropped), not rendered yet.
    void pause_timer_at(std::int64_t remaining) {
        a().set_mode(Mode::timer);
        ASSERT_EQ(a().settings().timer_duration_seconds, 300);
        ASSERT_EQ(a().countdown_timer().remaining_seconds(), 300);
        run_between_presses(static_cast<double>(300 - remaining) - 0.5);
        ASSERT_FALSE(a().countdown_timer().running());
        ASSERT_EQ(a().countdown_timer().remaining_seconds(), remaining);
    }
};

TEST_F(ColourEffects, APauseGreysEveryDigitInTheSameRender) {
    start();
    ASSERT_EQ(a().digit_row().labels().size(), 11u); // the 12-hour clock text
    expect_all(DIGIT_WHITE, "at rest");
    // A timer text is three labels shorter: those leave the layout but pulse too.
    pause_timer_at(150);
    a().show_text("00:02:30");
    ASSERT_EQ(hidden_labels(), 3u);
    EXPECT_TRUE(a().digit_row().pulse_active());
    EXPECT_EQ(a().digit_row().pulse_started_at(), clock.monotonic());
    expect_all(0xffe3e3e3, "first frame");
    EXPECT_TRUE(scheduler.pending(a().digit_row().pulse_frame()));
}

TEST_F(ColourEffects, FramesCarryThePulseOfTheirInstant) {
    start();
    pause_stopwatch();
    const double started = clock.monotonic();
    bool brightened = false, darkened = false;
    QRgb previous = colour(0);
    // Frame by frame over more than a whole period, ticks interleaving.
    for (int frame = 1; frame <= 170; ++frame) {
        advance(16);
        const QRgb want = pause_pulse_colour(clock.monotonic() - started);
        expect_all(want, "frame");
        if (frame * 16 <= 600)
            EXPECT_GE(red(colour(0)), red(previous)) << frame;
        previous = colour(0);
        brightened |= red(want) >= 0xfe;
        darkened |= red(want) <= 0xc9;
    }
    EXPECT_TRUE(brightened);
    EXPECT_TRUE(darkened);
    EXPECT_EQ(a().digit_row().pulse_started_at(), started);
}

TEST_F(ColourEffects, AtMostOneFramePendingWhateverRendersCome) {
    start();
    pause_stopwatch();
    const double started = a().digit_row().pulse_started_at();
    for (int i = 0; i < 5; ++i) {
        const TimerId frame = a().digit_row().pulse_frame();
        const std::size_t pending = scheduler.pending_count();
        // More renders at the same instant, the tick's own among them, schedule nothing
        // more.
        a().show_text("00:00:01.00");
        a().run_tick_steps();
        EXPECT_EQ(scheduler.pending_count(), pending) << i;
        EXPECT_EQ(a().digit_row().pulse_frame(), frame) << i;
        // The frame replaces itself with exactly one successor.
        advance(16);
        EXPECT_FALSE(scheduler.pending(frame)) << i;
        EXPECT_TRUE(scheduler.pending(a().digit_row().pulse_frame())) << i;
    }
    EXPECT_EQ(a().digit_row().pulse_started_at(), started);
}

TEST_F(ColourEffects, ResumingTurnsTheDigitsWhiteAtTheNextRender) {
    start();
    pause_timer_at(150);
    a().show_text("00:02:30"); // three labels out of the layout
    advance(200);
    ASSERT_NE(colour(0), DIGIT_WHITE);
    const TimerId frame = a().digit_row().pulse_frame();
    ASSERT_TRUE(scheduler.pending(frame));
    // Resumed: not paused any more, so the next render ends the pulse.
    press_display();
    ASSERT_TRUE(a().countdown_timer().running());
    a().show_text("00:02:29");
    EXPECT_FALSE(a().digit_row().pulse_active());
    EXPECT_EQ(a().digit_row().pulse_frame(), NO_TIMER);
    EXPECT_FALSE(scheduler.pending(frame));
    expect_all(DIGIT_WHITE, "after resuming");
    advance(500);
    expect_all(DIGIT_WHITE, "later");
}

TEST_F(ColourEffects, APausedStopwatchToAPausedTimerKeepsThePulsePhase) {
    start();
    pause_stopwatch();
    const double started = a().digit_row().pulse_started_at();
    advance(500);
    const QRgb last_frame = colour(0);
    ASSERT_NE(last_frame, 0xffe3e3e3);
    pause_timer_at(150);
    a().show_text("00:02:30");
    EXPECT_EQ(digits(), "00:02:30");
    EXPECT_TRUE(a().digit_row().pulse_active());
    EXPECT_EQ(a().digit_row().pulse_started_at(), started);
    expect_all(last_frame, "new text, colours untouched");
    advance(16);
    expect_all(pause_pulse_colour(clock.monotonic() - started), "next frame");
}

TEST_F(ColourEffects, WhichStatesPulse) {
    const std::vector<PomodoroPhase> template_25_5{{"Work", 1500}, {"Break", 300}};
    struct Case {
        const char* name;
        std::function<void(ClockApp&)> set;
        bool pulses;
    } cases[] = {
        {"pomodoro configured, never started",
         [&](ClockApp& a) {
             a.set_pomodoro_sequence(template_25_5); // what a template button does
             ASSERT_EQ(a.mode(), Mode::pomodoro);
             ASSERT_FALSE(a.pomodoro_run().running());
             ASSERT_EQ(a.pomodoro_run().remaining_seconds(), 1500);
         },
         true},
        {"timer at its full duration",
         [](ClockApp& a) {
             a.set_mode(Mode::timer);
             ASSERT_EQ(a.countdown_timer().remaining_seconds(),
                       a.settings().timer_duration_seconds);
         },
         false},
        {"timer paused part-way",
         [this](ClockApp& a) {
             a.set_mode(Mode::timer);
             run_between_presses(0.5); // a second short of its full duration
             ASSERT_EQ(a.countdown_timer().remaining_seconds(),
                       a.settings().timer_duration_seconds - 1);
         },
         true},
        {"idle interval trainer",
         [](ClockApp& a) {
             a.set_mode(Mode::interval);
             ASSERT_EQ(a.interval_trainer().phase(), IntervalPhase::idle);
         },
         false},
        {"interval paused in a break",
         [this](ClockApp& a) {
             a.set_mode(Mode::interval);
             press_display();
             advance(52'000); // through the 40 s of work, 12 s into the 20 s break
             press_display();
             ASSERT_EQ(a.interval_trainer().phase(), IntervalPhase::break_);
             ASSERT_EQ(a.interval_trainer().current_round(), 1);
             ASSERT_EQ(a.interval_trainer().remaining_seconds(), 7);
             ASSERT_FALSE(a.interval_trainer().running());
         },
         true},
        {"clock", [](ClockApp& a) { a.set_mode(Mode::clock); }, false},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From rest: the clock ends any pulse of the case before.
        a().set_mode(Mode::clock);
        a().show_text("00:00:00");
        ASSERT_FALSE(a().digit_row().pulse_active());
        c.set(a());
        a().show_text("00:00:00");
        EXPECT_EQ(a().digit_row().pulse_active(), c.pulses);
        expect_all(c.pulses ? 0xffe3e3e3 : DIGIT_WHITE, c.name);
        advance(100);
        if (c.pulses)
            EXPECT_NE(colour(0), DIGIT_WHITE);
        else
            expect_all(DIGIT_WHITE, c.name);
    }
}

TEST_F(ColourEffects, TheRingingPulseFollowsTheWallClockOnlyInAlarmMode) {
    start();
    ring_alarm(); // its tick renders the clock's text, uncoloured
    a().set_mode(Mode::alarm);
    a().show_text("12:00 PM"); // three labels out of the layout
    ASSERT_EQ(hidden_labels(), 3u);
    std::uint32_t darkest = 255, brightest = 0;
    for (int step = 0; step < 60; ++step) {
        clock.advance(0.025); // 60 renders spread over 1.5 s, more than one swing
        a().show_text("12:00 PM");
        const QRgb want = ringing_pulse_colour(clock.now());
        expect_shown(want, "ringing");
        darkest = std::min(darkest, red(want));
        brightest = std::max(brightest, red(want));
        for (std::size_t i = 8; i < 11; ++i)
            EXPECT_EQ(colour(i), DIGIT_WHITE) << "out of the layout: " << i;
    }
    EXPECT_LE(darkest, 0x70u);
    EXPECT_GE(brightest, 0xfdu);

    // Another mode while it rings: white.
    a().set_mode(Mode::stopwatch);
    ASSERT_FALSE(a().stopwatch().running());
    ASSERT_EQ(a().stopwatch().elapsed_at(clock.monotonic()), 0.0);
    a().show_text("00:00:00.00");
    expect_all(DIGIT_WHITE, "stopwatch while ringing");

    // Back in alarm mode, then the ringing stops: white from the next render on.
    a().set_mode(Mode::alarm);
    a().show_text("12:00 PM");
    EXPECT_EQ(colour(0), ringing_pulse_colour(clock.now()));
    a().stop_alarm();
    a().show_text("12:00 PM");
    expect_all(DIGIT_WHITE, "after the ringing");
}

TEST_F(ColourEffects, FromAPausedModeToARingingAlarmTheFirstRenderRingsAtOnce) {
    start();
    pause_stopwatch(); // 11 labels, all pulsing
    advance(300);
    ASSERT_NE(colour(10), DIGIT_WHITE);
    ring_alarm();
    a().set_mode(Mode::alarm);
    a().show_text("12:00 PM");
    EXPECT_FALSE(a().digit_row().pulse_active());
    EXPECT_EQ(a().digit_row().pulse_frame(), NO_TIMER);
    const QRgb ring = ringing_pulse_colour(clock.now());
    ASSERT_NE(ring, DIGIT_WHITE);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(colour(i), ring) << i;
    // The reset reached the labels out of the layout; the ringing colour does not.
    for (std::size_t i = 8; i < 11; ++i)
        EXPECT_EQ(colour(i), DIGIT_WHITE) << i;
}

TEST_F(ColourEffects, ALabelCreatedDuringThePulseTakesItAtTheNextFrame) {
    start();
    pause_stopwatch();
    advance(100);
    // A pomodoro never started, with a text longer than any so far.
    a().set_pomodoro_sequence({{"Work", 1500}});
    a().show_text("CREATE POMODORO!");
    ASSERT_EQ(a().digit_row().labels().size(), 16u);
    EXPECT_EQ(colour(15), DIGIT_WHITE);
    EXPECT_NE(colour(0), DIGIT_WHITE);
    advance(16);
    expect_all(pause_pulse_colour(clock.monotonic() - a().digit_row().pulse_started_at()),
               "next frame");
}

TEST_F(ColourEffects, PressesPauseAndResumeThePulseAtTheNextTick) {
    start();
    a().set_mode(Mode::stopwatch);
    advance(300);
    QWidget* digit = a().digit_row().labels()[0];
    QTest::mouseClick(digit, Qt::LeftButton); // start
    advance(1000);
    QTest::mouseClick(digit, Qt::LeftButton); // pause
    ASSERT_FALSE(a().stopwatch().running());
    // Millisecond by millisecond up to the tick that renders the pause.
    for (int ms = 0; ms < 40 && !a().digit_row().pulse_active(); ++ms)
        advance(1);
    ASSERT_TRUE(a().digit_row().pulse_active());
    EXPECT_EQ(a().digit_row().pulse_started_at(), clock.monotonic());
    expect_all(0xffe3e3e3, "the render of the pause");
    advance(400);
    ASSERT_NE(colour(0), DIGIT_WHITE);
    QTest::mouseClick(digit, Qt::LeftButton); // resume
    ASSERT_TRUE(a().stopwatch().running());
    for (int ms = 0; ms < 40 && a().digit_row().pulse_active(); ++ms)
        advance(1);
    ASSERT_FALSE(a().digit_row().pulse_active());
    expect_all(DIGIT_WHITE, "the render after resuming");
}

TEST_F(ColourEffects, EveryAlarmTickRingsWithTheColourOfItsInstant) {
    start();
    a().set_mode(Mode::alarm);
    ring_alarm(); // on a tick instant: ticks come every 30 ms from here
    std::set<QRgb> seen;
    for (int tick = 0; tick < 50; ++tick) {
        advance(30);
        const QRgb want = ringing_pulse_colour(clock.now());
        expect_shown(want, "tick");
        seen.insert(want);
    }
    EXPECT_GT(seen.size(), 20u); // it moves
    a().stop_alarm();
    advance(30);
    expect_shown(DIGIT_WHITE, "after the ringing");
}

TEST_F(ColourEffects, TheClockEndsALeftoverPulseAtItsNextSecond) {
    start();
    pause_stopwatch();
    advance(200);
    a().set_mode(Mode::clock);
    // The clock renders on a change of the second only: within one second and a tick
    // the pulse has stopped and the digits are white.
    advance(1030);
    EXPECT_FALSE(a().digit_row().pulse_active());
    EXPECT_EQ(a().digit_row().pulse_frame(), NO_TIMER);
    expect_all(DIGIT_WHITE, "clock");
}

TEST_F(ColourEffects, ClosingCancelsThePendingFrame) {
    start();
    pause_stopwatch();
    advance(50);
    ASSERT_TRUE(scheduler.pending(a().digit_row().pulse_frame()));
    close_app();
    EXPECT_EQ(a().digit_row().pulse_frame(), NO_TIMER);
}

} // namespace
