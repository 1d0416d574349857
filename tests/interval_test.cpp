// The interval trainer: its rounds, cues, presses and settings.
#include "harness/mode_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {

using Tones = std::vector<std::pair<int, int>>;
using Changes = std::vector<std::pair<QString, std::string>>;
// The first number of a pair is the tone's frequency in Hz, the second its length in ms. Work and
// break start with the same cue, so a recording shows how many phases began but not which. The
// tones of PHASE_START last 360 ms and those of COMPLETE 600 ms, which is why the tests advance
// another 2 s before comparing: the last cue has to play out on virtual time first.
const Tones PHASE_START{{880, 180}, {988, 180}};
const Tones COMPLETE{{1047, 150}, {1047, 150}, {1319, 300}};

// Builds an expected recording: n copies of cue, then tail once. With n of 1 it just joins two
// cues, as repeat(COMPLETE, 1, PHASE_START) does further down.
Tones repeat(const Tones& cue, int n, const Tones& tail = {}) {
    Tones out;
    for (int i = 0; i < n; ++i)
        out.insert(out.end(), cue.begin(), cue.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

class IntervalTest : public ModeFixture {
  protected:
    // Takes the three entries as text, so a test can hand in empty or malformed ones, and applies
    // them with the panel's button. The mode is switched only when another one is shown; a run
    // already going in interval mode reaches the button undisturbed.
    void apply_entries(const QString& work, const QString& brk, const QString& rounds) {
        if (a().mode() != Mode::interval)
            show_mode(Mode::interval);
        open_panel();
        set_entry("iv_work_entry", work);
        set_entry("iv_break_entry", brk);
        set_entry("iv_rounds_entry", rounds);
        click(find<QPushButton>("set_reset_interval_btn"));
    }

    // Each (status, digits) the trainer moves through, tick by tick.
    Changes run(double ms) {
        // A pair is added only when the status differs from the last one, so its digits are those
        // of the first tick that showed the status. The round number in the status keeps two work
        // phases in a row apart.
        Changes seen;
        // Time moves in whole steps of 30 ms, so the span is rounded up: 85'000 takes 2834 steps,
        // which is 85'020 ms.
        for (double t = 0; t < ms; t += 30) {
            advance(30);
            if (seen.empty() || seen.back().first != status())
                seen.emplace_back(status(), digits());
        }
        return seen;
    }
};

TEST_F(IntervalTest, ThirtyTenTwoRoundsGoWorkBreakWorkBreakComplete) {
    use_virtual_sound();
    start();
    apply_entries("30", "10", "2");
    advance(30);
    EXPECT_EQ(digits(), "00:30");
    EXPECT_EQ(status(), "INTERVAL: READY");
    press_display();
    // The first pair reads 00:29 because the press starts the 30 s before the first tick, which
    // finds 29.97 s left and shows whole seconds. The later phases begin at a tick, so they are
    // seen with their full length.
    const Changes want{
        {"INTERVAL: WORK (1/2)", "00:29"},  {"INTERVAL: BREAK (1/2)", "00:10"},
        {"INTERVAL: WORK (2/2)", "00:30"},  {"INTERVAL: BREAK (2/2)", "00:10"},
        {"INTERVAL: COMPLETE", "COMPLETE"},
    };
    // A phase ends at the first tick with less than a whole second left, so 30 s of work takes
    // just over 29 s and a 10 s break just over 9 s. The four phases need about 76 s of the 85 s.
    EXPECT_EQ(run(85'000), want);
    EXPECT_EQ(a().interval_trainer().phase(), IntervalPhase::done);
    // The finished trainer keeps the number of its last round; only a reset takes it back to 0.
    EXPECT_EQ(a().interval_trainer().current_round(), 2);
    EXPECT_EQ(a().interval_trainer().remaining_seconds(), 0);
    EXPECT_FALSE(a().interval_trainer().running());
    advance(2'000);
    // The start's cue, three more phase starts, then the completion cue.
    EXPECT_EQ(tones_played(), repeat(PHASE_START, 4, COMPLETE));
}

// The inputs and outcome of one run; the work length is 30 s in each case.
struct RoundsCase {
    const char* name;
    const char* brk;
    const char* rounds;
    Changes want;
    // Includes the cue of the first press: three work phases give 3, one work phase and one break
    // give 2.
    int phase_starts;
};
// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const RoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class IntervalRounds : public IntervalTest, public ::testing::WithParamInterface<RoundsCase> {};

TEST_P(IntervalRounds, EachPhaseChangeHasItsCue) {
    const RoundsCase& c = GetParam();
    use_virtual_sound();
    start();
    apply_entries("30", c.brk, c.rounds);
    press_display();
    // The longer case has three work phases of just over 29 s, so it completes after about 87 s.
    EXPECT_EQ(run(95'000), c.want);
    advance(2'000);
    EXPECT_EQ(tones_played(), repeat(PHASE_START, c.phase_starts, COMPLETE));
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, IntervalRounds,
                         ::testing::Values(RoundsCase{"NoBreaksThreeRounds",
                                                      "0",
                                                      "3",
                                                      {{"INTERVAL: WORK (1/3)", "00:29"},
                                                       {"INTERVAL: WORK (2/3)", "00:30"},
                                                       {"INTERVAL: WORK (3/3)", "00:30"},
                                                       {"INTERVAL: COMPLETE", "COMPLETE"}},
                                                      3},
                                           RoundsCase{"OneRoundWithABreak",
                                                      "10",
                                                      "1",
                                                      {{"INTERVAL: WORK (1/1)", "00:29"},
                                                       {"INTERVAL: BREAK (1/1)", "00:10"},
                                                       {"INTERVAL: COMPLETE", "COMPLETE"}},
                                                      2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntervalTest, WorkIsCheckedBeforeRoundsAndRefusalsChangeNothing) {
    constexpr std::int64_t BIG = std::numeric_limits<std::int64_t>::max();
    const RecordedDialog work_msg{"warning", "Invalid Interval",
                                  "Work duration must be at least 1 second."};
    const RecordedDialog rounds_msg{"warning", "Invalid Interval", "Rounds must be at least 1."};
    // An empty dialog means that none may appear, which also holds for refusals of numbers out of
    // range or unreadable. The three want values are read only for accepted cases; refused ones
    // leave them at 0.
    struct Case {
        const char* what;
        QString work, brk, rounds;
        std::optional<RecordedDialog> dialog;
        bool accepted;
        std::int64_t want_work, want_break, want_rounds;
    } cases[] = {
        {"both wrong", "0", "5", "0", work_msg, false, 0, 0, 0},
        {"work empty", "", "5", "3", work_msg, false, 0, 0, 0},
        {"rounds zero", "30", "5", "0", rounds_msg, false, 0, 0, 0},
        {"rounds empty", "30", "5", "", rounds_msg, false, 0, 0, 0},
        {"work past the limit", "1000000000000001", "5", "3", std::nullopt, false, 0, 0, 0},
        {"break past the limit", "30", "1000000000000001", "3", std::nullopt, false, 0, 0, 0},
        {"rounds past every integer", "30", "5", "99999999999999999999", std::nullopt, false, 0, 0,
         0},
        {"a letter pasted past the rule", "3o", "5", "3", std::nullopt, false, 0, 0, 0},
        {"empty break is none", "30", "", "3", std::nullopt, true, 30, 0, 3},
        {"largest numbers", "1000000000000000", "0", "9223372036854775807", std::nullopt, true,
         1'000'000'000'000'000, 0, BIG},
        {"Devanagari and fullwidth", QString::fromUtf8("४५"), QString::fromUtf8("１５"), "2",
         std::nullopt, true, 45, 15, 2},
    };
    start();
    // All cases share one running app, so each must leave the panel closed and cannot rely on the
    // settings it finds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A known trainer, running in its first work phase.
        apply_entries("20", "7", "4");
        press_display();
        // Leaves about 15 of the 20 s, so the work phase cannot end by itself before the checks
        // below.
        advance(5'000);
        ASSERT_TRUE(a().interval_trainer().running());
        // Only dialogs raised by the case's own entries are to be compared.
        dialogs.shown.clear();

        apply_entries(c.work, c.brk, c.rounds);
        if (c.dialog)
            EXPECT_EQ(dialogs.shown, std::vector<RecordedDialog>{*c.dialog});
        else
            EXPECT_TRUE(dialogs.shown.empty());
        if (c.accepted) {
            // The settings hold the parsed numbers, so an empty break arrives as 0 and the
            // Devanagari and fullwidth digits as 45 and 15.
            EXPECT_EQ(a().settings().interval_work_seconds, c.want_work);
            EXPECT_EQ(a().settings().interval_break_seconds, c.want_break);
            EXPECT_EQ(a().settings().interval_rounds, c.want_rounds);
            // The run is reset whatever it was doing.
            EXPECT_EQ(a().interval_trainer().phase(), IntervalPhase::idle);
            EXPECT_EQ(a().interval_trainer().current_round(), 0);
            EXPECT_EQ(a().interval_trainer().remaining_seconds(), c.want_work);
            EXPECT_FALSE(a().interval_trainer().running());
            EXPECT_EQ(a().interval_trainer().end_timestamp(), 0.0);
            EXPECT_FALSE(a().settings_panel().is_open());
            EXPECT_EQ(a().mode(), Mode::interval);
            EXPECT_EQ(status(), "INTERVAL: READY");
            EXPECT_EQ(QApplication::focusWidget(), window);
            // Acceptance also writes the configuration file, with the rounds as a plain integer
            // even at the largest 64-bit value.
            EXPECT_NE(read_config().find("\"interval_rounds\": " + std::to_string(c.want_rounds)),
                      std::string::npos);
        } else {
            // A refusal keeps the 20, 7 and 4 applied above, even when only one of the entries was
            // wrong, and the run goes on.
            EXPECT_EQ(a().settings().interval_work_seconds, 20);
            EXPECT_EQ(a().settings().interval_break_seconds, 7);
            EXPECT_EQ(a().settings().interval_rounds, 4);
            EXPECT_TRUE(a().interval_trainer().running());
            EXPECT_EQ(a().interval_trainer().phase(), IntervalPhase::work);
            EXPECT_TRUE(a().settings_panel().is_open());
            // A refusal leaves the panel open, so it is closed here to give the next case the same
            // start as after an acceptance.
            a().toggle_settings_panel();
        }
    }
}

TEST_F(IntervalTest, PressesStartPauseResumeAndResetWithCuesOnlyWhereDue) {
    use_virtual_sound();
    start();
    apply_entries("30", "10", "1");
    press_display(); // start: cue
    advance(5'500);
    EXPECT_EQ(status(), "INTERVAL: WORK (1/1)");
    press_display(); // pause: whole seconds kept, status unchanged
    EXPECT_FALSE(a().interval_trainer().running());
    // 30 s less 5.5 s leaves 24.5 s, of which the pause keeps 24.
    EXPECT_EQ(a().interval_trainer().remaining_seconds(), 24);
    EXPECT_TRUE(a().is_paused_active());
    advance(10'000);
    EXPECT_EQ(digits(), "00:24");
    EXPECT_EQ(status(), "INTERVAL: WORK (1/1)");
    const double resumed = clock.monotonic();
    press_display(); // resume: no cue
    // The new end is counted from the resume with the 24 s held, so neither the 10 s of the pause
    // nor the dropped half second counts.
    EXPECT_NEAR(a().interval_trainer().end_timestamp(), resumed + 24, 1e-6);
    advance(2'000);
    EXPECT_EQ(tones_played(), PHASE_START);

    // Enough for the rest of the work and the whole break, which together end about 32 s after the
    // resume.
    advance(40'000);
    ASSERT_EQ(a().interval_trainer().phase(), IntervalPhase::done);
    press_display(); // reset: no cue, idle with the work length
    // Gives a wrongly started cue time to show up in the recording.
    advance(2'000);
    EXPECT_EQ(a().interval_trainer().phase(), IntervalPhase::idle);
    EXPECT_EQ(a().interval_trainer().current_round(), 0);
    EXPECT_EQ(digits(), "00:30");
    EXPECT_EQ(status(), "INTERVAL: READY");
    EXPECT_FALSE(a().is_paused_active());
    // The two phase starts are the work's and the break's; resume and reset added nothing.
    EXPECT_EQ(tones_played(), repeat(PHASE_START, 2, COMPLETE));
    press_display(); // round 1 again, with its cue
    advance(2'000);
    EXPECT_EQ(status(), "INTERVAL: WORK (1/1)");
    EXPECT_EQ(tones_played(), repeat(PHASE_START, 2, repeat(COMPLETE, 1, PHASE_START)));
}

TEST_F(IntervalTest, APhasePausedWithLessThanASecondLeftEndsAtTheTickAfterResuming) {
    start();
    apply_entries("30", "10", "2");
    press_display();
    advance(1'000);
    // The pause lands between the last tick that found a whole second and the next:
    // half a second of the phase is left, and no tick runs in between.
    clock.advance(28.5);
    ASSERT_NEAR(a().interval_trainer().end_timestamp() - clock.monotonic(), 0.5, 1e-6);
    press_display();
    EXPECT_EQ(a().interval_trainer().remaining_seconds(), 0);
    advance(30);
    EXPECT_EQ(digits(), "00:00");
    // Zero seconds are held, yet a paused phase does not end, however many ticks pass.
    EXPECT_EQ(a().interval_trainer().phase(), IntervalPhase::work);
    advance(300);
    press_display();
    // The resume set the end to its own instant, so this first tick finds nothing left and starts
    // the break.
    advance(30);
    EXPECT_EQ(a().interval_trainer().phase(), IntervalPhase::break_);
    EXPECT_EQ(digits(), "00:10");
}

TEST_F(IntervalTest, LeftRunningInClockModeChangesOncePhaseOnReturn) {
    use_virtual_sound();
    start();
    apply_entries("30", "20", "8");
    press_display();
    advance(30);
    show_mode(Mode::clock);
    // Longer than the whole run of 8 rounds, at most 400 s, so a trainer stepped in clock mode
    // would have finished.
    advance(10 * 60'000);
    EXPECT_EQ(tones_played(), PHASE_START); // the start's only
    const double back = clock.monotonic();
    show_mode(Mode::interval);
    EXPECT_EQ(status(), "INTERVAL: BREAK (1/8)");
    EXPECT_EQ(digits(), "00:20");
    // The break's 20 s count from the return, not from when the work would have ended.
    EXPECT_GE(a().interval_trainer().end_timestamp(), back + 20);
    advance(2'000);
    EXPECT_EQ(tones_played(), repeat(PHASE_START, 2));
}

TEST_F(IntervalTest, AnHourOfWorkShowsHoursOnlyWhileThereAreAny) {
    start();
    apply_entries("3600", "0", "1");
    advance(30);
    EXPECT_EQ(digits(), "01:00:00");
    press_display();
    advance(30);
    // The first tick finds 3599.97 s left, shown as 3599 whole seconds, so the hours field
    // disappears.
    EXPECT_EQ(digits(), "59:59");
}

TEST_F(IntervalTest, SectionShowsTheSettings) {
    // Written before start(), so that the app loads these values as it comes up.
    write_config(R"({"interval_work_seconds": 45, "interval_break_seconds": 15,
                     "interval_rounds": 6, "show_interval_progress": false})");
    start();
    show_mode(Mode::interval);
    EXPECT_EQ(digits(), "00:45"); // idle shows the work length from the first tick
    open_panel();
    EXPECT_EQ(find<QLineEdit>("iv_work_entry")->text(), "45");
    EXPECT_EQ(find<QLineEdit>("iv_break_entry")->text(), "15");
    EXPECT_EQ(find<QLineEdit>("iv_rounds_entry")->text(), "6");
    // The text as shown and as a screen reader reads it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find<QPushButton>("set_reset_interval_btn"))
                  ->text(QAccessible::Name),
              "Set & Reset Interval");
    QLineEdit* rounds = find<QLineEdit>("iv_rounds_entry");
    // Puts the cursor behind the 6 without selecting it, so that typing adds to the text instead
    // of replacing it.
    rounds->end(false);
    // The entry drops the letter and the space as they are typed and takes only the 2.
    QTest::keyClicks(rounds, "a 2");
    EXPECT_EQ(rounds->text(), "62");
    QCheckBox* box = find<QCheckBox>("interval_prog_var");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    click(box);
    // The box takes effect at the click, without the button that applies the three numbers.
    EXPECT_TRUE(a().settings().show_interval_progress);
}

} // namespace
