// The progress bar: ratio, milestones, geometry, visibility and the canvas items.
#include "display/canvas_widget.h"
#include "display/progress_math.h"
#include "harness/app_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <limits>

namespace {

// Tests the progress bar at two levels. The ProgressMath tests feed tables of cases to the
// functions that turn seconds, phases and rounds into a ratio, dots and a bar length. The fixture
// tests start the application, move its time on with advance() and compare the items on the bar's
// canvas with those built by track(), fill() and dot(). A config file is written before start(),
// so that the application begins with it, and time has to pass after a mode change or a resize
// before the canvas has its real width.
constexpr std::int64_t I64_MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t I64_MIN = std::numeric_limits<std::int64_t>::min();

// 1800 s in all, so its one dot sits at 1500 / 1800, five sixths of the bar.
const std::vector<PomodoroPhase> TEMPLATE_25_5{{"Work", 1500}, {"Break", 300}};

// EXPECT_EQ on two vectors compares doubles exactly, so the tested code has to reach the very same
// quotients as this division, not merely close ones.
std::vector<double> fractions(std::initializer_list<double> seconds, double total) {
    std::vector<double> out;
    for (double s : seconds)
        out.push_back(s / total);
    return out;
}

// The expected ratio is the elapsed share, (duration - remaining) / duration, with remaining held
// between 0 and the duration: 150 of 300 left gives 0.5. The extreme rows matter because I64_MAX -
// I64_MIN does not fit in an int64, so a plain subtraction before the limiting would overflow.
TEST(ProgressMath, TimerRatio) {
    struct Case {
        std::int64_t duration, remaining;
        double want;
    } cases[] = {
        {300, 300, 0.0},         // not started
        {300, 150, 0.5},         // half done
        {300, 0, 1.0},           // stopped at zero
        {300, 1000, 0.0},        // more left than the duration: limited
        {300, -5, 1.0},          // negative left: limited
        {0, 0, 1.0},             // a zero duration counts as 1 s
        {-40, 7, 0.0},           // so does a negative one
        {I64_MAX, I64_MAX, 0.0}, // extremes from a hand-edited file
        {I64_MAX, I64_MIN, 1.0},
        {I64_MIN, I64_MAX, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(timer_progress_ratio(c.duration, c.remaining), c.want)
            << c.duration << " " << c.remaining;
}

// Elapsed time is the sum of the phases before the index plus what has passed of the current one.
// In the third of four phases with 1000 s left that is 1500 + 300 + 500 = 2300 of 3600 s. Dots
// stand at the phase ends except the last, which is the end of the bar itself.
TEST(ProgressMath, PomodoroRatioAndMilestones) {
    const std::vector<PomodoroPhase> four{
        {"Work", 1500}, {"Break", 300}, {"Work", 1500}, {"Break", 300}};
    // A total of 0 gives an empty bar without dots, unlike a timer of 0 s, which counts as 1 s and
    // can be full.
    const std::vector<PomodoroPhase> zeros{{"Work", 0}, {"Break", 0}, {"Work", 0}};
    // Two phases of I64_MAX add up to more than an int64 holds, yet the dot between them is
    // expected at 0.5, so the total cannot simply be summed in that type.
    const std::vector<PomodoroPhase> huge{{"Work", I64_MAX}, {"Break", I64_MAX}};
    // I64_MIN + 5 is below zero, and a negative total is treated like a total of 0: ratio 0, no
    // dots.
    const std::vector<PomodoroPhase> negative{{"Work", I64_MIN}, {"Break", 5}};
    struct Case {
        const char* name;
        const std::vector<PomodoroPhase>* phases;
        std::int64_t index, remaining;
        double want_ratio;
        std::vector<double> want_milestones;
    } cases[] = {
        {"25/5 ready", &TEMPLATE_25_5, 0, 1500, 0.0, {1500.0 / 1800}},
        {"25/5 600 s of work left", &TEMPLATE_25_5, 0, 600, 0.5, {1500.0 / 1800}},
        {"25/5 break begun", &TEMPLATE_25_5, 1, 300, 1500.0 / 1800, {1500.0 / 1800}},
        {"25/5 break over", &TEMPLATE_25_5, 1, 0, 1.0, {1500.0 / 1800}},
        {"four phases, third", &four, 2, 1000, 2300.0 / 3600, fractions({1500, 1800, 3300}, 3600)},
        {"all phases 0 s", &zeros, 1, 0, 0.0, {}},
        {"more left than the phase", &TEMPLATE_25_5, 0, 99999, 0.0, {1500.0 / 1800}},
        {"int64 maxima", &huge, 1, I64_MIN, 1.0, {0.5}},
        {"negative total", &negative, 1, 0, 0.0, {}},
        {"index past the end", &TEMPLATE_25_5, 9, 0, 1.0, {1500.0 / 1800}},
    };
    std::vector<double> milestones{42.0}; // stale content must go
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(pomodoro_progress_ratio(*c.phases, c.index, c.remaining), c.want_ratio)
            << c.name;
        pomodoro_milestones(*c.phases, milestones);
        // Asserted first because the loop below indexes both vectors by the length of one.
        ASSERT_EQ(milestones.size(), c.want_milestones.size()) << c.name;
        for (std::size_t i = 0; i < milestones.size(); ++i)
            EXPECT_DOUBLE_EQ(milestones[i], c.want_milestones[i]) << c.name << " " << i;
    }
}

// The whole run is rounds * (work + break), with the break after the last round included: 8 * 60 =
// 480 s. Work 3 with 25 s left has two full rounds and 15 s behind it, 120 + 15 = 135. A break of
// -50 counts as 0, so two rounds of 10 s make 20 s, of which 15 have passed in the middle of the
// second.
TEST(ProgressMath, IntervalRatio) {
    struct Case {
        const char* name;
        std::int64_t rounds, work, brk;
        IntervalPhase phase;
        std::int64_t round, remaining;
        double want;
    } cases[] = {
        {"idle", 8, 40, 20, IntervalPhase::idle, 0, 40, 0.0},
        {"done", 8, 40, 20, IntervalPhase::done, 8, 0, 1.0},
        {"work 1 begun", 8, 40, 20, IntervalPhase::work, 1, 40, 0.0},
        {"work 1, 10 s left", 8, 40, 20, IntervalPhase::work, 1, 10, 30.0 / 480},
        {"break 1 begun", 8, 40, 20, IntervalPhase::break_, 1, 20, 40.0 / 480},
        {"work 3, 25 s left", 8, 40, 20, IntervalPhase::work, 3, 25, 135.0 / 480},
        {"break 8 over", 8, 40, 20, IntervalPhase::break_, 8, 0, 1.0},
        {"round 0 counts as idle", 8, 40, 20, IntervalPhase::work, 0, 5, 0.0},
        {"no breaks, work 2 half", 8, 40, 0, IntervalPhase::work, 2, 20, 60.0 / 320},
        {"zero rounds count as one", 0, 40, 20, IntervalPhase::work, 1, 20, 20.0 / 60},
        {"zero work counts as 1 s", 1, 0, 0, IntervalPhase::work, 1, 0, 1.0},
        {"negative break counts as none", 2, 10, -50, IntervalPhase::work, 2, 5, 15.0 / 20},
        {"extremes", I64_MAX, I64_MAX, I64_MAX, IntervalPhase::break_, I64_MAX, I64_MIN, 1.0},
        {"round past the end", 8, 40, 20, IntervalPhase::work, I64_MAX, 40, 1.0},
        {"negative round", 8, 40, 20, IntervalPhase::work, I64_MIN, 40, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(
            interval_progress_ratio(c.rounds, c.work, c.brk, c.phase, c.round, c.remaining), c.want)
            << c.name;
}

TEST(ProgressMath, IntervalMilestones) {
    std::vector<double> m;
    // The defaults: one dot at each work and break start but the first.
    interval_milestones(8, 40, 20, m);
    // A round gives the start of its work and of its break, less the first work start at 0: 2 * 8
    // - 1 = 15 dots. The last, 460, is where the eighth break begins; the end at 480 gets none.
    EXPECT_EQ(
        m,
        fractions({40, 60, 100, 120, 160, 180, 220, 240, 280, 300, 340, 360, 400, 420, 460}, 480));
    // No breaks: one dot per round boundary.
    interval_milestones(8, 40, 0, m);
    EXPECT_EQ(m, fractions({40, 80, 120, 160, 200, 240, 280}, 320));
    // A single round without a break has no inner boundary and so no dots. With a break of 10 s
    // the one dot is at 30 / 40.
    interval_milestones(1, 40, 0, m);
    EXPECT_TRUE(m.empty());
    interval_milestones(1, 30, 10, m);
    EXPECT_EQ(m, fractions({30}, 40));
    // Up to the cap every round has its dots.
    interval_milestones(MAX_MILESTONE_ROUNDS, 40, 20, m);
    EXPECT_EQ(m.size(), static_cast<std::size_t>(2 * MAX_MILESTONE_ROUNDS - 1));
}

// Without a cap, I64_MAX rounds would ask for more dots than memory can hold. Above the cap the
// test leaves open which boundaries are picked and checks what has to hold for any choice: a
// bounded count, positions strictly inside the bar, ascending order, and a last dot near the end,
// so that the dots are not just those of the first rounds.
TEST(ProgressMath, HugeRoundCountsStayBoundedAndSpreadOverTheBar) {
    struct Case {
        std::int64_t rounds, work, brk;
    } cases[] = {
        {MAX_MILESTONE_ROUNDS + 1, 40, 20},
        {1'000'000'000, 40, 20},
        {I64_MAX, 40, 0},
        {I64_MAX, I64_MAX, I64_MAX},
    };
    std::vector<double> m;
    for (const auto& c : cases) {
        interval_milestones(c.rounds, c.work, c.brk, m);
        ASSERT_FALSE(m.empty()) << c.rounds;
        EXPECT_LE(m.size(), static_cast<std::size_t>(2 * MAX_MILESTONE_ROUNDS)) << c.rounds;
        for (std::size_t i = 0; i < m.size(); ++i) {
            EXPECT_GT(m[i], 0.0) << c.rounds << " " << i;
            EXPECT_LT(m[i], 1.0) << c.rounds << " " << i;
            // Equal neighbours are allowed: at huge round counts two close boundaries can round to
            // the same double.
            if (i > 0)
                EXPECT_GE(m[i], m[i - 1]) << c.rounds << " " << i;
        }
        EXPECT_GT(m.back(), 0.99) << c.rounds; // the dots reach the end of the bar
    }
}

// Clock, stopwatch and alarm have no bar even with the flags on. A pomodoro needs its flag, the
// configured mark and at least one phase; the timer and interval modes need just their flag.
TEST(ProgressMath, WhereTheBarShows) {
    const std::vector<PomodoroPhase> empty;
    struct Case {
        Mode mode;
        bool show_flag, configured;
        const std::vector<PomodoroPhase>* phases;
        bool shown;
    } cases[] = {
        {Mode::timer, true, false, &empty, true},
        {Mode::timer, false, false, &empty, false},
        {Mode::pomodoro, true, true, &TEMPLATE_25_5, true},
        {Mode::pomodoro, false, true, &TEMPLATE_25_5, false},
        {Mode::pomodoro, true, false, &TEMPLATE_25_5, false},
        {Mode::pomodoro, true, true, &empty, false},
        {Mode::interval, true, false, &empty, true},
        {Mode::interval, false, false, &empty, false},
        {Mode::clock, true, true, &TEMPLATE_25_5, false},
        {Mode::stopwatch, true, true, &TEMPLATE_25_5, false},
        {Mode::alarm, true, true, &TEMPLATE_25_5, false},
    };
    // Shared by all cases, so a hidden bar has to clear it: the third row leaves the dot at 1500 /
    // 1800, and the fourth, hidden by its flag, expects none.
    std::vector<double> m;
    for (const auto& c : cases) {
        ProgressInputs in;
        in.mode = c.mode;
        // Only the flag of the case's own mode is cleared: the others must not matter.
        in.show_timer_progress = c.show_flag || c.mode != Mode::timer;
        in.show_pomo_progress = c.show_flag || c.mode != Mode::pomodoro;
        in.show_interval_progress = c.show_flag || c.mode != Mode::interval;
        in.timer_duration_seconds = 300;
        in.timer_remaining_seconds = 150;
        in.pomodoro_configured = c.configured;
        in.pomodoro_phases = c.phases;
        in.pomodoro_remaining_seconds = 600;
        in.interval_rounds = 8, in.interval_work_seconds = 40, in.interval_break_seconds = 20;
        in.interval_phase = IntervalPhase::idle;
        in.interval_remaining_seconds = 40;
        const ProgressView v = progress_view(in, m);
        EXPECT_EQ(v.shown, c.shown) << c.mode << " " << c.show_flag << " " << c.configured;
        // The hidden timer has 150 of 300 s left, which would be 0.5 if shown, so the 0.0 expected
        // here is a reset and not a computed ratio.
        if (!v.shown) {
            EXPECT_EQ(v.ratio, 0.0) << c.mode;
            EXPECT_TRUE(m.empty()) << c.mode;
        }
    }
}

// The bar is the canvas less 20 px on both sides: 610 gives 570. Under 50 px a canvas of 650 is
// assumed instead, so 49 gives 610. From 50 on the real width is used, but a result under 20 px is
// replaced by 400: a width of 59 would leave 19, while 60 leaves just enough.
TEST(ProgressMath, BarGeometryAndFallbacks) {
    struct Case {
        int width;
        double length;
    } cases[] = {
        {610, 570}, {0, 610}, {49, 610}, {50, 400}, {59, 400}, {60, 20}, {1960, 1920},
    };
    for (const auto& c : cases) {
        const ProgressBarGeometry g = progress_bar_geometry(c.width);
        EXPECT_EQ(g.left, 20.0) << c.width;
        EXPECT_EQ(g.length, c.length) << c.width;
    }
}

// ---- On the real widget tree ------------------------------------------------------

struct Item {
    CanvasItem::Kind kind;
    // Two opposite corners in canvas pixels. For an oval they span its bounding box, so a dot
    // centred at 495 runs from 492 to 498.
    double x1, y1, x2, y2;
};

// Reads the bar through app, so the tests call start() before using these helpers. The pixel rows
// of the bar and the dots are fixed in the static functions below, and a change in the drawing has
// to be followed there.
class ProgressBarInTheWindow : public AppFixture {
  protected:
    const std::vector<CanvasItem>& items() const { return app->progress_bar().items(); }
    bool bar_shown() const { return app->progress_bar().shown(); }
    const CanvasWidget& canvas() const { return app->progress_bar().canvas(); }
    // The track, the fill (if any) and the dots, with their colours checked.
    void expect_items(const std::vector<Item>& want) const {
        // A failed ASSERT leaves this helper alone, not the test that called it. It keeps the loop
        // from indexing past a shorter list.
        ASSERT_EQ(items().size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            const CanvasItem& it = items()[i];
            EXPECT_EQ(it.kind, want[i].kind) << i;
            EXPECT_DOUBLE_EQ(it.x1, want[i].x1) << i;
            EXPECT_DOUBLE_EQ(it.y1, want[i].y1) << i;
            EXPECT_DOUBLE_EQ(it.x2, want[i].x2) << i;
            EXPECT_DOUBLE_EQ(it.y2, want[i].y2) << i;
            // Ovals have an outline 1 px wide; rectangles have none, which shows as an invalid
            // QColor.
            if (it.kind == CanvasItem::Kind::oval) {
                EXPECT_EQ(it.fill, QColor("#888888")) << i;
                EXPECT_EQ(it.outline, QColor("#121110")) << i;
                EXPECT_EQ(it.width, 1.0) << i;
            } else {
                EXPECT_FALSE(it.outline.isValid()) << i;
                // Track and fill have the same shape, so position tells them apart: the rectangle
                // at index 0 is the track, a later one the fill.
                EXPECT_EQ(it.fill, QColor(i == 0 ? "#252220" : "#FFFFFF")) << i;
            }
        }
    }
    static Item track(double length) {
        return {CanvasItem::Kind::rectangle, 20, 3, 20 + length, 6};
    }
    static Item fill(double length) { return {CanvasItem::Kind::rectangle, 20, 3, 20 + length, 6}; }
    // Reaches 1 px above and 1 px below the bar, which runs from 3 to 6.
    static Item dot(double x) { return {CanvasItem::Kind::oval, x - 3, 2, x + 3, 7}; }
};

TEST_F(ProgressBarInTheWindow, TimerFirstDrawingAtTheFallbackThenAtTheRealWidth) {
    start();
    EXPECT_FALSE(bar_shown());
    a().set_mode(Mode::timer);
    // Drawn by set_mode before any layout: 650 px assumed, a bar 610 px long.
    EXPECT_TRUE(bar_shown());
    expect_items({track(610)});
    // Gives the canvas time to be laid out and the bar to be drawn again at the new width.
    advance(30);
    // 850 px window less 2 x 120 px: the canvas is 610 px, the bar 570 px.
    EXPECT_EQ(canvas().width(), 610);
    expect_items({track(570)});
    ASSERT_EQ(a().settings().timer_duration_seconds, 300);
    run_between_presses(149.5); // paused with 150 s of 300 left
    ASSERT_EQ(a().countdown_timer().remaining_seconds(), 150);
    advance(30);
    // 150 of 300 s have passed, so the fill is half of 570 px.
    expect_items({track(570), fill(285)});
    // Completion puts the timer back to its full duration: empty again.
    advance(300); // past the press's debounce
    // Resumes the paused run with its 150 s left. clock.advance() takes seconds and moves the
    // clock in one step; the advance(30) after it, in milliseconds, lets the application notice
    // that the time is up.
    press_display();
    clock.advance(150);
    advance(30);
    ASSERT_FALSE(a().countdown_timer().running());
    expect_items({track(570)});
    // A wider window: the bar follows the canvas.
    window->resize(1000, 500);
    advance(60);
    // 1000 - 240 = 760 px of canvas, less 20 px on both sides.
    expect_items({track(720)});
}

TEST_F(ProgressBarInTheWindow, NarrowWindowsFallBackToFixedLengths) {
    struct Case {
        int window_width;
        double length;
    } cases[] = {
        {850, 570}, // canvas 610
        {280, 610}, // canvas 40, under 50: 650 assumed
        {295, 400}, // canvas 55: 15 px would be too short
        {300, 20},  // canvas 60
    };
    start();
    a().set_mode(Mode::timer);
    for (const auto& c : cases) {
        window->resize(c.window_width, 500);
        advance(60);
        // Checked before the bar, so that a layout of another width is not mistaken for a wrong
        // fallback length.
        ASSERT_EQ(canvas().width(), std::max(0, c.window_width - 240));
        expect_items({track(c.length)});
    }
}

TEST_F(ProgressBarInTheWindow, Pomodoro25And5) {
    start();
    // No set_mode() follows: the test relies on a new sequence bringing up pomodoro mode and
    // counting as configured, without which there would be no bar to check.
    a().set_pomodoro_sequence(TEMPLATE_25_5);
    press_display();
    advance(900'000); // the last tick finds 600 s left of the work phase
    ASSERT_EQ(a().pomodoro_run().phase_index(), 0);
    ASSERT_EQ(a().pomodoro_run().remaining_seconds(), 600);
    // 900 of 1800 s have passed, half of 570 px. The dot lies at 20 + 475 = 495, well right of the
    // fill's end at 305.
    expect_items({track(570), fill(285), dot(20 + 570.0 * 1500 / 1800)});
    // The sequence starting over empties the bar; the dot stays.
    a().set_pomodoro_sequence(TEMPLATE_25_5);
    ASSERT_EQ(a().pomodoro_run().remaining_seconds(), 1500);
    advance(30);
    expect_items({track(570), dot(20 + 570.0 * 1500 / 1800)});
}

TEST_F(ProgressBarInTheWindow, PomodoroOfZeroSecondPhasesShowsOnlyItsTrack) {
    start();
    // The list has phases and counts as configured, so the bar is shown. Its total of 0 s must not
    // be divided by; it gives neither fill nor dots, which leaves the track.
    a().set_pomodoro_sequence({{"Work", 0}, {"Break", 0}});
    ASSERT_EQ(a().pomodoro_run().remaining_seconds(), 0);
    advance(30);
    expect_items({track(570)});
}

TEST_F(ProgressBarInTheWindow, UnconfiguredPomodoroHasNoBar) {
    // A sequence the file holds but does not mark set.
    write_config(R"({"pomodoro_phases": [["Work", 1500], ["Break", 300]],
                     "pomodoro_configured": false, "show_pomo_progress": true})");
    start();
    // Enters the mode directly, since set_pomodoro_sequence() would make the sequence count as
    // configured. The show flag in the file is true, so the missing mark is what hides the bar.
    a().set_mode(Mode::pomodoro);
    advance(30);
    EXPECT_FALSE(bar_shown());
    EXPECT_TRUE(items().empty());
}

TEST_F(ProgressBarInTheWindow, IntervalDefaultsIdleAndDone) {
    start();
    a().set_mode(Mode::interval);
    advance(30);
    std::vector<Item> want{track(570)};
    // Seconds become pixels here: the first break starts at 40 of 480 s, so its dot is at 20 +
    // 47.5 = 67.5.
    for (double s : {40, 60, 100, 120, 160, 180, 220, 240, 280, 300, 340, 360, 400, 420, 460})
        want.push_back(dot(20 + 570.0 * s / 480));
    expect_items(want); // idle: no fill, all 15 dots
    press_display();
    advance(480'000); // eight rounds of 40 s of work and 20 s of break
    ASSERT_EQ(a().interval_trainer().phase(), IntervalPhase::done);
    ASSERT_EQ(a().interval_trainer().current_round(), 8);
    // Items are compared in their list order: track, fill, dots. The fill therefore goes in at
    // index 1, ahead of the dots.
    want.insert(want.begin() + 1, fill(570));
    expect_items(want);
}

TEST_F(ProgressBarInTheWindow, IntervalWithoutBreaks) {
    write_config(R"({"interval_break_seconds": 0})");
    start();
    a().set_mode(Mode::interval);
    advance(30);
    std::vector<Item> want{track(570)};
    // Eight rounds of work alone have seven inner boundaries, the first at 20 + 71.25 = 91.25.
    for (int r = 1; r < 8; ++r)
        want.push_back(dot(20 + 570.0 * r / 8));
    expect_items(want);
}

TEST_F(ProgressBarInTheWindow, LeavingTheTimerTakesTheBarAwayAtOnce) {
    start();
    a().set_mode(Mode::timer);
    advance(30);
    ASSERT_TRUE(bar_shown());
    // No advance() comes between this and the checks: set_mode() itself has to hide the bar,
    // without waiting for a tick.
    a().set_mode(Mode::clock);
    EXPECT_FALSE(bar_shown());
    EXPECT_TRUE(items().empty());
}

TEST_F(ProgressBarInTheWindow, AHiddenBarTakesNoSpaceAndCostsNothing) {
    start();
    advance(60);
    // Clock mode: the digits are centred in all the space above the status line.
    const auto space_above_status = [&] {
        // The 40 px are the gap above the status label, so this is where the free space ends.
        const int status_top = a().status_line().label()->geometry().top() - 40;
        const QRect digits = a().digit_row().container()->geometry();
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the extra
        // - 1. Digits in rows 100 to 299 above a limit of 400 leave 400 - 299 - 1 = 100 px.
        return std::pair{digits.top(), status_top - digits.bottom() - 1};
    };
    const auto centred = [&](const char* where) {
        const auto [above, below] = space_above_status();
        // An odd number of spare pixels cannot be halved, so a difference of 1 still counts as
        // centred.
        EXPECT_LE(std::abs(above - below), 1) << where << ": " << above << " " << below;
    };
    centred("clock");
    // Timer mode with its bar switched off in the panel: the same.
    a().set_mode(Mode::timer);
    click_in_panel("timer_prog_var");
    a().toggle_settings_panel();
    advance(60);
    ASSERT_FALSE(a().settings().show_timer_progress);
    EXPECT_FALSE(bar_shown());
    centred("timer without its bar");
    // Taken once the bar is hidden and laid out. Neither the ten direct redraws nor the 300 ms
    // after them may add to it.
    const int repaints = canvas().repaint_requests();
    for (int i = 0; i < 10; ++i)
        a().redraw_progress_bar();
    advance(300);
    EXPECT_EQ(canvas().repaint_requests(), repaints);
    EXPECT_TRUE(items().empty());
    // Shown, it takes its 8 px and 6 px below.
    click_in_panel("timer_prog_var");
    a().toggle_settings_panel();
    // Lets Qt lay the widgets out without moving the time on; the geometry read below depends on
    // it.
    VirtualScheduler::flush_qt_events();
    ASSERT_TRUE(bar_shown());
    // From the canvas down: + 1 for the first row after bottom(), 6 px of margin, then the same 40
    // px gap as in space_above_status.
    EXPECT_EQ(canvas().geometry().bottom() + 1 + 6 + 40,
              a().status_line().label()->geometry().top());
}

// Runs its tests once per Mode listed in the instantiation below. The bodies pick the flag, file
// key or check box that belongs to the mode.
class ProgressToggles : public ProgressBarInTheWindow,
                        public ::testing::WithParamInterface<Mode> {};

TEST_P(ProgressToggles, CheckBoxStateGoesToTheFlagTheFileAndTheBar) {
    const Mode m = GetParam();
    using Flag = bool PersistedSettings::*;
    // A pointer to member lets one test body read whichever flag belongs to the mode. The last
    // branch takes in all modes but timer and pomodoro, so a further parameter would need its own
    // branch here and in the key below.
    Flag flag = m == Mode::timer      ? &PersistedSettings::show_timer_progress
                : m == Mode::pomodoro ? &PersistedSettings::show_pomo_progress
                                      : &PersistedSettings::show_interval_progress;
    // What the section reports when its box is switched.
    auto toggle = [&](bool on) { a().show_progress(m, on); };
    // Holds the quotes, the colon and one space as they stand in the file, so appending true or
    // false finds the exact pair. Other spacing in the file would break the search.
    const std::string key = m == Mode::timer      ? "\"show_timer_progress\": "
                            : m == Mode::pomodoro ? "\"show_pomo_progress\": "
                                                  : "\"show_interval_progress\": ";
    start();
    // Comes before set_mode(): a new sequence brings up pomodoro mode, so in the other order the
    // timer and interval runs would be checked in the wrong mode.
    a().set_pomodoro_sequence(TEMPLATE_25_5);
    a().set_mode(m);
    advance(30);
    ASSERT_TRUE(bar_shown());

    toggle(false);
    EXPECT_FALSE(a().settings().*flag);
    // Read without an advance() in between, so the file has to be written within the call.
    EXPECT_NE(read_config().find(key + "false"), std::string::npos);
    EXPECT_FALSE(bar_shown());

    toggle(true);
    EXPECT_TRUE(a().settings().*flag);
    EXPECT_NE(read_config().find(key + "true"), std::string::npos);
    EXPECT_TRUE(bar_shown());

    // The same state again is written all the same.
    QFile::remove(QString(CONFIG_FILE));
    // The flag is already true and the file is gone, so a write skipped for an unchanged value
    // would make the search below fail.
    toggle(true);
    EXPECT_TRUE(a().settings().*flag);
    EXPECT_NE(read_config().find(key + "true"), std::string::npos);
    EXPECT_TRUE(bar_shown());
}

TEST_P(ProgressToggles, TheSectionsCheckBoxSwitchesTheBar) {
    const Mode m = GetParam();
    start();
    a().set_pomodoro_sequence(TEMPLATE_25_5);
    a().set_mode(m);
    advance(30);
    ASSERT_TRUE(bar_shown());
    // Opens the panel, so that the check box can be found and clicked.
    a().toggle_settings_panel();
    advance(30);
    auto* check = a().settings_panel().frame()->findChild<QCheckBox*>(
        QString::fromStdString(m == Mode::timer      ? "timer_prog_var"
                               : m == Mode::pomodoro ? "pomo_prog_var"
                                                     : "interval_prog_var"));
    // findChild() gives null when no child has that type and object name.
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isChecked());
    // A real click, where the test above calls show_progress() directly, so the link from the
    // check box to the application is covered too.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(bar_shown());
    advance(30);
    EXPECT_FALSE(bar_shown()); // the ticks keep it away
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(bar_shown());
}

// The modes that can have a bar; clock, stopwatch and alarm show none.
INSTANTIATE_TEST_SUITE_P(EachMode, ProgressToggles,
                         ::testing::Values(Mode::timer, Mode::pomodoro, Mode::interval));

} // namespace
