// Construction, the tick, the clock and the stopwatch, mode switching.
#include "display/sizing.h"
#include "harness/app_fixture.h"
#include "modes/status_text.h"
#include "modes/time_text.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <string>

namespace {

// Hour 0 and hour 12 both read 12 on the twelve-hour clock and differ in the suffix: AM for 0, PM
// for 12. Hour 19 becomes 07 with a leading zero, so 19:05:09 reads 07:05:09 PM.
TEST(TimeTexts, TwelveAndTwentyFourHourClock) {
    struct Case {
        int h, m, s;
        bool is24;
        const char* want;
    } cases[] = {
        {0, 0, 5, false, "12:00:05 AM"},    {12, 30, 0, false, "12:30:00 PM"},
        {23, 59, 59, false, "11:59:59 PM"}, {19, 5, 9, false, "07:05:09 PM"},
        {0, 0, 0, false, "12:00:00 AM"},    {12, 0, 0, false, "12:00:00 PM"},
        {19, 5, 9, true, "19:05:09"},       {0, 0, 0, true, "00:00:00"},
    };
    for (const auto& c : cases) {
        LocalDateTime t;
        t.hour = c.h, t.minute = c.m, t.second = c.s;
        EXPECT_EQ(clock_text(t, c.is24), c.want) << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST(TimeTexts, StopwatchTruncatesAndGrows) {
    EXPECT_EQ(stopwatch_text(0), "00:00:00.00");
    // Hundredths are cut, not rounded: rounding 59.999 would give 00:01:00.00 and show a time not
    // yet reached.
    EXPECT_EQ(stopwatch_text(59.999), "00:00:59.99");
    EXPECT_EQ(stopwatch_text(65.37), "00:01:05.37");
    EXPECT_EQ(stopwatch_text(3.75), "00:00:03.75");
    EXPECT_EQ(stopwatch_text(360000.0), "100:00:00.00");
    EXPECT_EQ(stopwatch_text(-5.0), "00:00:00.00");
    EXPECT_EQ(stopwatch_text(1e300).size() > 11, true); // saturates, never undefined
}

TEST(TimeTexts, Countdowns) {
    EXPECT_EQ(hms_text(5475), "01:31:15");
    EXPECT_EQ(hms_text(360000), "100:00:00");
    EXPECT_EQ(hms_text(-3), "00:00:00");
    EXPECT_EQ(countdown_text(1500), "25:00");
    // One hour is where the form changes: 3600 gains an hours field, while 3599 is still minutes
    // and seconds.
    EXPECT_EQ(countdown_text(3600), "01:00:00");
    EXPECT_EQ(countdown_text(3599), "59:59");
    EXPECT_EQ(whole_seconds_left(100.9, 88.1), 12);
    EXPECT_EQ(whole_seconds_left(100.0, 100.5), 0); // truncation toward zero
    // Both ends lie far beyond a 64-bit integer, where a plain conversion is undefined in C++; the
    // two must still settle on one value.
    EXPECT_EQ(whole_seconds_left(1e300, 0), whole_seconds_left(1e299, 0));
}

// The index counts from zero and the text from one, so index 2 of four phases reads 3/4. Pomodoro
// needs both the configured flag and a non-empty phase list; lacking either it reads UNCONFIGURED.
// The interval round is printed as given, so round 1 of 8 reads 1/8.
TEST(StatusTexts, EveryMode) {
    const std::vector<PomodoroPhase> four{
        {"Work", 1500}, {"Break", 300}, {"Work", 1500}, {"Break", 300}};
    const std::vector<PomodoroPhase> none;
    struct Case {
        Mode mode;
        bool pomo_cfg;
        const std::vector<PomodoroPhase>* phases;
        std::int64_t index;
        bool alarm_cfg;
        IntervalPhase phase;
        std::int64_t round, rounds;
        const char* want;
    } cases[] = {
        {Mode::clock, false, &none, 0, false, IntervalPhase::idle, 0, 8, "CLOCK"},
        {Mode::timer, false, &none, 0, false, IntervalPhase::idle, 0, 8, "TIMER"},
        {Mode::stopwatch, false, &none, 0, false, IntervalPhase::idle, 0, 8, "STOPWATCH"},
        {Mode::pomodoro, false, &four, 0, false, IntervalPhase::idle, 0, 8,
         "POMODORO: UNCONFIGURED"},
        {Mode::pomodoro, true, &four, 2, false, IntervalPhase::idle, 0, 8, "POMODORO: WORK (3/4)"},
        {Mode::pomodoro, true, &four, 3, false, IntervalPhase::idle, 0, 8, "POMODORO: BREAK (4/4)"},
        {Mode::pomodoro, true, &none, 0, false, IntervalPhase::idle, 0, 8,
         "POMODORO: UNCONFIGURED"},
        {Mode::alarm, false, &none, 0, false, IntervalPhase::idle, 0, 8, "ALARM: UNCONFIGURED"},
        {Mode::alarm, false, &none, 0, true, IntervalPhase::idle, 0, 8, "ALARM"},
        {Mode::interval, false, &none, 0, false, IntervalPhase::idle, 0, 8, "INTERVAL: READY"},
        {Mode::interval, false, &none, 0, false, IntervalPhase::done, 8, 8, "INTERVAL: COMPLETE"},
        {Mode::interval, false, &none, 0, false, IntervalPhase::work, 1, 8, "INTERVAL: WORK (1/8)"},
        {Mode::interval, false, &none, 0, false, IntervalPhase::break_, 3, 8,
         "INTERVAL: BREAK (3/8)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(status_text({c.mode, c.pomo_cfg, *c.phases, c.index, c.alarm_cfg, c.phase,
                               c.round, c.rounds}),
                  c.want)
            << c.mode;
}

class CoreTest : public AppFixture {};

TEST_F(CoreTest, FirstTickRendersBeforeTheWindowIsShown) {
    start();
    // 13:00:00 UTC.
    EXPECT_EQ(digits(), "01:00:00 PM");
    EXPECT_EQ(a().mode(), Mode::clock);
    EXPECT_EQ(status(), "CLOCK");
    EXPECT_EQ(window->windowTitle(), "Kelo Timing");
    EXPECT_EQ(window->size(), QSize(850, 500));
    EXPECT_EQ(a().digit_row().font_size(), 60);
}

TEST_F(CoreTest, ClockRendersOncePerSecond) {
    start();
    // Counts changes of the text seen between steps, not paints: 100 steps of 30 ms end at 3.000
    // s, so the third change falls on the last step.
    int renders = 0;
    std::string last = digits();
    for (int i = 0; i < 100; ++i) { // 3 s of ticks
        advance(30);
        if (digits() != last) {
            ++renders;
            last = digits();
        }
    }
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(digits(), "01:00:03 PM");
}

TEST_F(CoreTest, StopwatchTextAndLabelReuse) {
    start();
    ASSERT_EQ(a().digit_row().labels().size(), 11u);
    a().set_mode(Mode::stopwatch);
    advance(30);
    EXPECT_EQ(digits(), "00:00:00.00");
    a().set_mode(Mode::timer);
    a().show_text("00:05:00");
    EXPECT_EQ(digits(), "00:05:00");
    EXPECT_EQ(a().digit_row().labels().size(), 11u);
    int shown = 0;
    for (QLabel* l : a().digit_row().labels())
        shown += l->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 8);
    // Index 8 is the first label the eight-character text leaves hidden. Comparing its pointer
    // once the longer text is back shows that the label was kept and shown again, not replaced.
    QLabel* ninth = a().digit_row().labels()[8];
    a().show_text("00:00:00.00");
    EXPECT_EQ(a().digit_row().labels().size(), 11u);
    EXPECT_EQ(a().digit_row().labels()[8], ninth);
    EXPECT_FALSE(ninth->isHidden());
    EXPECT_EQ(digits(), "00:00:00.00");
    // Laid out left to right in list order.
    for (std::size_t i = 1; i < a().digit_row().labels().size(); ++i)
        EXPECT_LT(a().digit_row().labels()[i - 1]->x(), a().digit_row().labels()[i]->x());
}

TEST_F(CoreTest, StopwatchAtOneHundredHoursGainsALabel) {
    start();
    a().set_mode(Mode::stopwatch);
    run_between_presses(360000.005); // the fraction keeps rounding off 100 hours
    advance(30);
    EXPECT_EQ(digits(), "100:00:00.00");
    // The twelfth character has no hidden label to reuse, so the row must grow by one.
    EXPECT_EQ(a().digit_row().labels().size(), 12u);
}

TEST_F(CoreTest, RunningStopwatchFollowsTheClock) {
    start();
    a().set_mode(Mode::stopwatch);
    press_display();
    ASSERT_TRUE(a().stopwatch().running());
    advance(1250);
    EXPECT_NEAR(a().stopwatch().elapsed_at(clock.monotonic()), 1.25, 1e-6);
    EXPECT_EQ(digits().substr(0, 8), "00:00:01");
    // The last tick, at most one tick ago, showed its own instant.
    const double shown = std::stod(digits().substr(6));
    EXPECT_LE(shown, 1.25);
    // The lower bound is 1.219, so a text that lags by more than 31 ms fails.
    EXPECT_GE(shown, 1.25 - 0.031);
}

TEST_F(CoreTest, DigitLabelsPaintTheirOwnColour) {
    start();
    DigitLabel* first = a().digit_row().labels()[0];
    // Renders the label into an image and counts exact colour matches. The mask drops the alpha
    // byte, so only red, green and blue are compared. Blended edge pixels do not count, so the
    // checks ask for more than 20 hits, not an exact number.
    auto painted = [&](QRgb want) {
        const QImage img = first->grab().toImage();
        int hits = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                hits += (img.pixel(x, y) & 0xffffff) == (want & 0xffffff) ? 1 : 0;
        return hits;
    };
    EXPECT_GT(painted(0xffffffff), 20); // the glyph's solid strokes
    first->set_colour(0xff6e6964);
    EXPECT_EQ(first->colour(), 0xff6e6964u);
    EXPECT_GT(painted(0xff6e6964), 20);
    // No pixel of the old white may remain: the change must show in what is painted, not just in
    // the stored value.
    EXPECT_EQ(painted(0xffffffff), 0);
    EXPECT_GT(painted(0xff121110), 20); // the background around it
}

TEST_F(CoreTest, SizingWorkedValues) {
    start();
    struct Case {
        int w, h;
        const char* text;
        std::int64_t want;
        bool row_fits; // otherwise the size is lowered further (layout_test)
    } cases[] = {
        {850, 500, "07:05:09 PM", 60, true},
        {850, 500, "19:05:09", 72, true},
        {850, 500, "CREATE POMODORO", 60, false},
        {300, 200, "19:05:09", 36, false},
        {1, 1, "19:05:09", 12, true},
    };
    // The computed size is checked for each case, the real row only where row_fits is set. At 850
    // by 500 eight characters reach the full 72 while eleven get 60, and a 1 by 1 window still
    // gets 12, not zero.
    for (const auto& c : cases) {
        EXPECT_EQ(digit_font_size(c.w, c.h, c.text, 72), c.want)
            << c.w << "x" << c.h << " " << c.text;
        if (!c.row_fits)
            continue;
        window->resize(c.w, c.h);
        // Lets Qt deliver the resize before the text is laid out, so the row is sized for the new
        // window.
        VirtualScheduler::flush_qt_events();
        a().show_text(c.text, true);
        EXPECT_EQ(a().digit_row().font_size(), c.want) << c.w << "x" << c.h << " " << c.text;
        EXPECT_EQ(a().digit_row().labels()[0]->font().pointSize(), c.want);
    }
}

TEST_F(CoreTest, CyclingWrapsAround) {
    start();
    // Stepping back from the first mode lands on the last, so the position must wrap below zero as
    // well as past the end.
    a().cycle_mode(-1);
    EXPECT_EQ(a().mode(), Mode::interval);
    EXPECT_EQ(status(), "INTERVAL: READY");
    a().cycle_mode(+1);
    EXPECT_EQ(a().mode(), Mode::clock);
    for (int i = 0; i < 6; ++i)
        a().cycle_mode(+1);
    EXPECT_EQ(a().mode(), Mode::clock);
    const char* want[] = {
        "TIMER",           "STOPWATCH", "ALARM: UNCONFIGURED", "POMODORO: UNCONFIGURED",
        "INTERVAL: READY", "CLOCK"};
    // The status is read without a tick in between, so cycle_mode itself must bring it up to date.
    for (const char* w : want) {
        a().cycle_mode(+1);
        EXPECT_EQ(status(), w);
    }
}

TEST_F(CoreTest, TickKeepsRunningAndStopsAfterClose) {
    start();
    advance(3000);
    EXPECT_EQ(scheduler.pending_count() >= 1, true);
    close_app();
    EXPECT_TRUE(a().closed());
    // Nothing may be left scheduled after closing, otherwise the 5 s below could run a tick and
    // move the clock text on.
    EXPECT_EQ(scheduler.pending_count(), 0u);
    const std::string before = digits();
    advance(5000);
    EXPECT_EQ(digits(), before);
}

} // namespace
