// Pomodoro sequences: reading custom texts, the run on its own, the templates, phases
// following each other.
#include "harness/mode_fixture.h"
#include "modes/pomodoro_run.h"
#include "settings_panel/pomodoro_sequence.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Phases = std::vector<PomodoroPhase>;
// Follows a pomodoro sequence from text to sound. parse_pomodoro_sequence turns minutes into named
// phases, PomodoroRun counts them down on instants passed in by the caller, and the PomodoroTest
// cases drive both through the app's panel, display and ticks. The run does not hold the phase
// list: reset gives it the first phase's seconds, and advance is handed the list at each step. A
// phase end sounds as two tones, so a log equal to BEEP means exactly one end.
const std::vector<std::pair<int, int>> BEEP{{750, 150}, {750, 150}};
// The whole dialog a refused text must raise, compared field by field with what the fixture
// recorded.
const RecordedDialog INVALID_INPUT{
    "error", "Invalid Input",
    "Please enter valid numbers separated by commas (e.g. 10, 50, 15, 30)."};

// Pieces between commas are trimmed, and those not made of digits alone are dropped. Names
// alternate over the pieces that remain, so in "25, x, 5, 25" the 5 is the Break. Decimal digits
// of other scripts count too. A number that is too large refuses the whole text instead of being
// dropped: 16666666666666 minutes make 999999999999960 seconds and pass, one minute more makes
// 1000000000000020 and fails. Text with no usable piece gives nullopt.
TEST(PomodoroParse, KeepsDigitPiecesAndAlternatesWorkAndBreak) {
    struct Case {
        const char* text;
        std::optional<Phases> want;
    } cases[] = {
        {"25, 5, 25, 5", Phases{{"Work", 1500}, {"Break", 300}, {"Work", 1500}, {"Break", 300}}},
        {" 10 , 50 ", Phases{{"Work", 600}, {"Break", 3000}}},
        {"25, x, 5, 25", Phases{{"Work", 1500}, {"Break", 300}, {"Work", 1500}}},
        {"90", Phases{{"Work", 5400}}},
        {"0", Phases{{"Work", 0}}},
        {",,25,,", Phases{{"Work", 1500}}},
        {"5x, -5, 2.5, 10 20, 7", Phases{{"Work", 420}}},
        {"\xD9\xA2\xD9\xA5, \xEF\xBC\x95", Phases{{"Work", 1500}, {"Break", 300}}}, // ٢٥, ５
        {"\xE0\xA5\xA7\xE0\xA5\xA6", Phases{{"Work", 600}}},                        // १०
        {"16666666666666", Phases{{"Work", 999'999'999'999'960}}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"x, y , z", std::nullopt},
        {"5x, -5, 2.5, 10 20", std::nullopt},
        {"16666666666667", std::nullopt},       // past the longest countdown once in seconds
        {"99999999999999999999", std::nullopt}, // past every integer
        {"25, 99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_pomodoro_sequence(c.text), c.want) << '"' << c.text << '"';
}

// The run on its own, on plain instants: each step and what it leaves.
enum class RunOp { reset, toggle, start, pause, advance };

// One call on the run and the full state expected right after it. State carries over from row to
// row, so changing one row can shift the expected values of the rows below it.
struct RunStep {
    RunOp op;
    double value; // the instant, or the seconds of a reset
    std::int64_t index;
    bool running;
    std::int64_t remaining;
    // Defaults to false, so rows for the other operations, and for steps that end no phase, can
    // leave it out.
    bool changed = false; // what advance answers
};

// The phases reach the run through advance alone, so the seconds in a case's reset row have to be
// matched to the first phase by hand.
struct RunCase {
    const char* what;
    Phases phases;
    std::vector<RunStep> steps;
};

// A start fixes the end as the instant plus the seconds held, and advance keeps the whole seconds
// up to it: started at 1000 with 1500, the end is 2500, and at 1000.03 the 1499.97 left reads
// 1499. A phase is over as soon as no whole second is left, not at its exact end. The break begun
// at 2500.2 ends at 2800.2, yet the step at 2800.19 already moves on, since 0.01 s counts as 0.
TEST(PomodoroRun, EachStepLeavesThePhaseAndItsWholeSecondsLeft) {
    using enum RunOp;
    // Shared by most cases; with two phases, the index going from 1 to 0 shows the wrap from the
    // last phase to the first.
    const Phases two{{"Work", 1500}, {"Break", 300}};
    const RunCase cases[] = {
        {"stopped, a step changes nothing",
         two,
         {{reset, 1500, 0, false, 1500}, {advance, 5000.0, 0, false, 1500}}},
        {"started: the fraction is dropped from the first step on",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {advance, 1000.03, 0, true, 1499},
          {advance, 1001.01, 0, true, 1498}}},
        {"paused with 1399.5 s left keeps 1399, and resumes with 1399",
         two,
         {{reset, 1500, 0, false, 1500},
          {toggle, 1000.0, 0, true, 1500},
          {toggle, 1100.5, 0, false, 1399},
          {advance, 1200.0, 0, false, 1399},
          {toggle, 1300.0, 0, true, 1399},
          {advance, 1300.5, 0, true, 1398}}},
        {"a phase end starts the next phase at once, timed from the step",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {advance, 2499.0, 0, true, 1},
          {advance, 2500.2, 1, true, 300, true},
          {advance, 2501.0, 1, true, 299},
          {advance, 2800.19, 0, true, 1500, true}}},
        {"the last phase's end starts the first again, still running",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {advance, 2500.0, 1, true, 300, true},
          {advance, 2800.0, 0, true, 1500, true},
          {advance, 2800.5, 0, true, 1499}}},
        {"one phase end per step, however late the step",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {advance, 1'000'000.0, 1, true, 300, true},
          {advance, 1'000'000.03, 1, true, 299}}},
        {"a zero-minute phase runs on and ends at the next step",
         {{"Work", 60}, {"Break", 0}, {"Work", 120}},
         {{reset, 60, 0, false, 60},
          {start, 1000.0, 0, true, 60},
          {advance, 1060.0, 1, true, 0, true},
          {advance, 1060.03, 2, true, 120, true},
          {advance, 1061.0, 2, true, 119}}},
        {"a single phase starts again after each end",
         {{"Work", 5400}},
         {{reset, 5400, 0, false, 5400},
          {start, 1000.0, 0, true, 5400},
          {advance, 6399.0, 0, true, 1},
          {advance, 6400.0, 0, true, 5400, true}}},
        {"paused in the second phase resumes there",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {advance, 2500.0, 1, true, 300, true},
          {pause, 2600.7, 1, false, 199},
          {toggle, 3000.0, 1, true, 199},
          {advance, 3199.0, 0, true, 1500, true}}},
        {"paused under a second before its end: stopped at zero, and stays there",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {advance, 2499.0, 0, true, 1},
          {pause, 2499.4, 0, false, 0},
          {toggle, 2500.0, 0, false, 0},
          {start, 2501.0, 0, false, 0},
          {advance, 3000.0, 0, false, 0}}},
        {"a pause long past the end keeps zero, not less",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {pause, 9000.0, 0, false, 0}}},
        {"a new sequence stops the run at its first phase",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {advance, 2500.0, 1, true, 300, true},
          {reset, 3000, 0, false, 3000},
          {advance, 9000.0, 0, false, 3000},
          {start, 9000.0, 0, true, 3000}}},
        {"a first phase of zero minutes never starts",
         {{"Work", 0}, {"Break", 300}},
         {{reset, 0, 0, false, 0}, {toggle, 1000.0, 0, false, 0}, {advance, 1001.0, 0, false, 0}}},
        {"a second start keeps the first end",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {start, 1100.0, 0, true, 1500},
          {advance, 1200.5, 0, true, 1299}}},
        {"with no phases a step changes nothing",
         {},
         {{reset, 1500, 0, false, 1500},
          {start, 1000.0, 0, true, 1500},
          {advance, 9000.0, 0, true, 1500}}},
        {"after a long uptime",
         two,
         {{reset, 1500, 0, false, 1500},
          {start, 1e9, 0, true, 1500},
          {pause, 1e9 + 1287.2, 0, false, 212}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each case, kept across its steps.
        PomodoroRun run;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const RunStep& s = c.steps[i];
            // Stays none for operations other than advance, so the check after the switch also
            // holds for rows that leave changed at false.
            PomodoroRun::Step step = PomodoroRun::Step::none;
            switch (s.op) {
            case reset:
                // The column is a double because it also carries instants; the resets in the table
                // are small whole numbers, so the cast loses nothing.
                run.reset(static_cast<std::int64_t>(s.value));
                break;
            case toggle:
                run.toggle(s.value);
                break;
            case start:
                run.start(s.value);
                break;
            case pause:
                run.pause(s.value);
                break;
            case advance:
                step = run.advance(s.value, c.phases);
                break;
            }
            EXPECT_EQ(step == PomodoroRun::Step::phase_changed, s.changed) << "step " << i;
            EXPECT_EQ(run.phase_index(), s.index) << "step " << i;
            EXPECT_EQ(run.running(), s.running) << "step " << i;
            EXPECT_EQ(run.remaining_seconds(), s.remaining) << "step " << i;
        }
    }
}

// The end instant is absolute. Pausing or resetting leaves the old one in place, so it means
// something only while the run is going; the next start computes it anew from the whole seconds
// held, as in 3000 + 199 = 3199.
TEST(PomodoroRun, EndsAreSetByStartsAndPhaseChangesOnly) {
    const Phases two{{"Work", 1500}, {"Break", 300}};
    PomodoroRun run;
    run.reset(1500);
    run.start(1000.25);
    EXPECT_DOUBLE_EQ(run.end_timestamp(), 2500.25);
    EXPECT_EQ(run.advance(2500.5, two), PomodoroRun::Step::phase_changed);
    EXPECT_DOUBLE_EQ(run.end_timestamp(), 2800.5); // from the step, not from the old end
    run.pause(2600.75);                            // 199.75 s left: 199 kept
    EXPECT_DOUBLE_EQ(run.end_timestamp(), 2800.5);
    run.start(3000.0);
    EXPECT_DOUBLE_EQ(run.end_timestamp(), 3199.0);
    run.reset(1500); // the old end stays until the next start
    EXPECT_DOUBLE_EQ(run.end_timestamp(), 3199.0);
    // The instant 4000 is past the stale end of 3199, but a stopped run must not take that for a
    // phase end.
    EXPECT_EQ(run.advance(4000.0, two), PomodoroRun::Step::none);
    run.start(4000.0);
    EXPECT_DOUBLE_EQ(run.end_timestamp(), 5500.0);
}

// Being stopped is not enough to count as paused: at zero or below there is nothing to resume. A
// phase that was set and never started does count, which is_paused_active relies on after a text
// is applied.
TEST(PomodoroRun, PausedWhenStoppedWithTimeLeft) {
    struct Case {
        std::int64_t held;
        bool running;
        bool want;
    } cases[] = {
        {1500, false, true}, // a phase never started
        {150, false, true},  {1, false, true},    {0, false, false},
        {-5, false, false},  {1500, true, false}, {150, true, false},
    };
    for (const auto& c : cases) {
        PomodoroRun run;
        run.reset(c.held);
        // The running rows all hold a positive time, as a start with nothing left would leave the
        // run stopped.
        if (c.running)
            run.start(1000.0);
        EXPECT_EQ(run.paused(), c.want) << c.held << " running " << c.running;
    }
}

class PomodoroTest : public ModeFixture {
  protected:
    // Drives the same path as a user: panel, entry, Apply button. It returns with the panel closed
    // if the text was taken and still open if it was refused.
    void apply_text(const QString& text) {
        if (a().mode() != Mode::pomodoro)
            show_mode(Mode::pomodoro);
        open_panel();
        set_entry("pomo_custom_entry", text);
        click(find<QPushButton>("pomo_apply_btn"));
    }
    // Leaves the sequence set but stopped at its first phase; a test that wants it running must
    // follow with press_display.
    void choose_template(const char* name) {
        if (a().mode() != Mode::pomodoro)
            show_mode(Mode::pomodoro);
        open_panel();
        click(find<QPushButton>(name));
    }
};

TEST_F(PomodoroTest, UnsetShowsCreatePomodoro) {
    start();
    show_mode(Mode::pomodoro);
    EXPECT_EQ(digits(), "CREATE POMODORO");
    EXPECT_EQ(status(), "POMODORO: UNCONFIGURED");
}

// Each text is tried against a sequence already under way, so a refusal can be seen to keep the
// phases, the position and the running state, and an accepted text to replace all three.
TEST_F(PomodoroTest, CustomTextsApplyOrLeaveTheRunningSequenceAlone) {
    struct Case {
        const char* text;
        std::optional<Phases> phases; // nothing: refused with the dialog
        const char* shown;
        const char* status;
    } cases[] = {
        {"25, 5, 25, 5", Phases{{"Work", 1500}, {"Break", 300}, {"Work", 1500}, {"Break", 300}},
         "25:00", "POMODORO: WORK (1/4)"},
        {" 10 , 50 ", Phases{{"Work", 600}, {"Break", 3000}}, "10:00", "POMODORO: WORK (1/2)"},
        {"25, x, 5, 25", Phases{{"Work", 1500}, {"Break", 300}, {"Work", 1500}}, "25:00",
         "POMODORO: WORK (1/3)"},
        {"90", Phases{{"Work", 5400}}, "01:30:00", "POMODORO: WORK (1/1)"},
        {"", std::nullopt, nullptr, nullptr},
        {"abc, def", std::nullopt, nullptr, nullptr},
        {"99999999999999999999", std::nullopt, nullptr, nullptr},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A known sequence, running in its second phase.
        choose_template("pomo_template_15_3");
        press_display();
        // The first phase lasts 900 s, so 900.5 s later the run is in the 180-second break.
        advance(900'500);
        ASSERT_EQ(a().pomodoro_run().phase_index(), 1);
        // The dialog log builds up across rounds; without this, an earlier refusal would be
        // counted against the current text.
        dialogs.shown.clear();

        apply_text(QString::fromUtf8(c.text));
        // Lets the app tick before the display and status are read.
        advance(30);
        if (c.phases) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(a().settings().pomodoro_phases, *c.phases);
            EXPECT_EQ(a().pomodoro_run().phase_index(), 0);
            EXPECT_FALSE(a().pomodoro_run().running());
            EXPECT_TRUE(a().is_paused_active()); // set up and not started
            EXPECT_EQ(digits(), c.shown);
            EXPECT_EQ(status(), c.status);
            EXPECT_FALSE(a().settings_panel().is_open());
            EXPECT_EQ(QApplication::focusWidget(), window);
            // The app is still open here, so finding the new sequence in the file shows that
            // applying saved it at once.
            EXPECT_NE(read_config().find("\"pomodoro_configured\": true"), std::string::npos);
            EXPECT_NE(read_config().find(std::to_string(c.phases->front().second)),
                      std::string::npos);
        } else {
            EXPECT_EQ(dialogs.shown, std::vector<RecordedDialog>{INVALID_INPUT});
            EXPECT_EQ(a().settings().pomodoro_phases, (Phases{{"Work", 900}, {"Break", 180}}));
            EXPECT_EQ(a().pomodoro_run().phase_index(), 1);
            EXPECT_TRUE(a().pomodoro_run().running());
            EXPECT_TRUE(a().settings_panel().is_open());
            // A refusal leaves the panel open for another try; closing it gives the next round the
            // same starting point.
            a().toggle_settings_panel();
        }
    }
}

TEST_F(PomodoroTest, SectionHasTheTemplatesAndThePrefilledText) {
    start();
    show_mode(Mode::pomodoro);
    // Sets a sequence unlike the prefilled text, so that a prefill taken from the current phases
    // would show up as "90".
    apply_text("90");
    open_panel();
    // Prefilled the same on every build, whatever sequence is set.
    EXPECT_EQ(find<QLineEdit>("pomo_custom_entry")->text(), "25, 5, 25, 5");
    const char* names[] = {"pomo_template_25_5", "pomo_template_50_10", "pomo_template_15_3",
                           "pomo_template_60_10", "pomo_template_10_50"};
    const char* labels[] = {"25/5", "50/10", "15/3", "60/10", "10/50"};
    // Starts below zero so that a first button at x = 0 still passes.
    int last_x = -1;
    for (int i = 0; i < 5; ++i) {
        auto* b = find<QPushButton>(names[i]);
        ASSERT_NE(b, nullptr) << names[i];
        EXPECT_EQ(b->text(), labels[i]);
        EXPECT_GT(b->x(), last_x); // in this order from the left
        last_x = b->x();
    }
    // The custom entry takes anything; only applying sorts it out.
    QLineEdit* entry = find<QLineEdit>("pomo_custom_entry");
    entry->clear();
    QTest::keyClicks(entry, "a-1.");
    EXPECT_EQ(entry->text(), "a-1.");
    QCheckBox* box = find<QCheckBox>("pomo_prog_var");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), a().settings().show_pomo_progress);
    // Read before the click, because the box is tied to this setting and flips it.
    const bool before = a().settings().show_pomo_progress;
    click(box);
    EXPECT_EQ(a().settings().show_pomo_progress, !before);
}

// Minutes become seconds, so 60/10 gives 3600 and 600. From a full hour on the display adds an
// hours field, hence "01:00:00" beside "50:00".
TEST_F(PomodoroTest, EachTemplateSetsItsTwoPhases) {
    struct Case {
        const char* name;
        std::int64_t work, brk;
        const char* shown;
    } cases[] = {
        {"pomo_template_25_5", 1500, 300, "25:00"},  {"pomo_template_50_10", 3000, 600, "50:00"},
        {"pomo_template_15_3", 900, 180, "15:00"},   {"pomo_template_60_10", 3600, 600, "01:00:00"},
        {"pomo_template_10_50", 600, 3000, "10:00"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to the clock makes each choice pass through the switch into pomodoro mode.
        show_mode(Mode::clock);
        choose_template(c.name);
        EXPECT_EQ(a().mode(), Mode::pomodoro);
        EXPECT_EQ(a().settings().pomodoro_phases, (Phases{{"Work", c.work}, {"Break", c.brk}}));
        advance(30);
        EXPECT_EQ(digits(), c.shown);
        EXPECT_EQ(status(), "POMODORO: WORK (1/2)");
    }
}

TEST_F(PomodoroTest, TemplateChosenWhileRunningStopsAndShowsItsFirstPhaseReady) {
    start();
    choose_template("pomo_template_25_5");
    press_display();
    // 1600 s is 100 s past the 1500-second work phase and well inside the 300-second break.
    advance(1'600'000); // into the break
    ASSERT_EQ(a().pomodoro_run().phase_index(), 1);
    choose_template("pomo_template_50_10");
    EXPECT_FALSE(a().pomodoro_run().running());
    EXPECT_EQ(a().pomodoro_run().phase_index(), 0);
    EXPECT_EQ(a().pomodoro_run().remaining_seconds(), 3000);
    advance(30);
    EXPECT_EQ(digits(), "50:00");
    EXPECT_EQ(status(), "POMODORO: WORK (1/2)");
}

// The run is not stepped while the clock is shown. By elapsed time, 40 minutes would cover the
// work phase, the break and part of a second work phase; instead, the first step on return ends
// the work phase alone and grants the whole break from that moment.
TEST_F(PomodoroTest, LeftFortyMinutesInClockModeOneBeepAndAFullBreak) {
    use_virtual_sound();
    start();
    choose_template("pomo_template_25_5");
    press_display();
    advance(30);
    show_mode(Mode::clock);
    advance(40 * 60'000);
    EXPECT_TRUE(tones_played().empty());

    // Taken before the switch, so the tick that starts the break cannot be earlier and back + 300
    // is a lower bound for its end.
    const double back = clock.monotonic();
    show_mode(Mode::pomodoro);
    EXPECT_EQ(a().pomodoro_run().phase_index(), 1);
    EXPECT_EQ(status(), "POMODORO: BREAK (2/2)");
    EXPECT_EQ(digits(), "05:00");
    EXPECT_GE(a().pomodoro_run().end_timestamp(), back + 300); // timed from this tick
    EXPECT_TRUE(a().pomodoro_run().running());
    advance(1'000);
    EXPECT_EQ(digits(), "04:59");
    // A single double tone: the missed time is not made up with further beeps.
    EXPECT_EQ(tones_played(), BEEP);
}

TEST_F(PomodoroTest, PhasesFollowEachOtherAndTheFirstFollowsTheLast) {
    use_virtual_sound();
    start();
    apply_text("1, 0, 2");
    press_display();
    std::vector<std::pair<QString, std::string>> changes;
    // The sequence adds up to three minutes, and two more seconds bring the first phase round
    // again.
    for (double t = 0; t < 3 * 60'000 + 2'000; t += 30) {
        advance(30);
        // Records the digits at the first tick with a new status. The opening entry reads 00:59
        // because a tick after the start has already cut the fraction; later phases are caught at
        // the very step that began them and show their full time.
        if (changes.empty() || changes.back().first != status())
            changes.emplace_back(status(), digits());
    }
    // The 0-minute phase ends at the tick after it began, with a beep of its own.
    const std::vector<std::pair<QString, std::string>> want{
        {"POMODORO: WORK (1/3)", "00:59"},
        {"POMODORO: BREAK (2/3)", "00:00"},
        {"POMODORO: WORK (3/3)", "02:00"},
        {"POMODORO: WORK (1/3)", "01:00"},
    };
    EXPECT_EQ(changes, want);
    EXPECT_TRUE(a().pomodoro_run().running());
    // Lets the last beep sound; the restarted one-minute phase is nowhere near its end, so no
    // fourth beep can slip in.
    advance(2'000);
    EXPECT_EQ(count_hz(750), 6); // three phase ends, two tones each
}

TEST_F(PomodoroTest, SinglePhaseOfNinetyMinutesStartsAgainAfterEachEnd) {
    use_virtual_sound();
    start();
    apply_text("90");
    advance(30);
    EXPECT_EQ(digits(), "01:30:00");
    press_display();
    // Stops about 1.5 s short of the 5400-second end, where the display reads 00:01 and nothing
    // has sounded yet.
    scheduler.advance_to(clock.now() + 90 * 60 - 1.5);
    EXPECT_TRUE(tones_played().empty());
    const auto seen = texts_over(1'400);
    // No 00:00 appears: once less than a second is left, the same step restarts the phase at
    // 01:30:00, and the following tick cuts the fraction to 01:29:59.
    EXPECT_EQ(seen, (std::vector<std::string>{"00:01", "01:30:00", "01:29:59"}));
    EXPECT_EQ(a().pomodoro_run().phase_index(), 0);
    EXPECT_TRUE(a().pomodoro_run().running());
    advance(1'000);
    EXPECT_EQ(tones_played(), BEEP);
}

} // namespace
