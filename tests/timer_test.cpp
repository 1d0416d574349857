// The countdown timer: its tick, its settings section and applying them.
#include "harness/mode_fixture.h"
#include "modes/countdown_timer.h"
#include "modes/mode_entries.h"
#include "modes/time_text.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// Checks the countdown timer at three levels: the sum of hours, minutes and seconds,
// CountdownTimer on instants handed to it as plain numbers, and the running program. The program
// tests type into the settings section, press the display and move a test clock, then read the
// digits, the settings, the dialogs and the recorded tones. Time is in seconds for CountdownTimer
// and the clock, but the fixture's advance() takes milliseconds. The tests of the sound call
// use_virtual_sound() before start(), and compare what was played with the pair below.
const std::vector<std::pair<int, int>> BEEP{{750, 150}, {750, 150}};

// A total is hours * 3600 + minutes * 60 + seconds, so 0, 90, 75 gives 5400 + 75 = 5475. Zero is a
// valid sum here; refusing it as a timer length is left to the settings section. The limit itself
// is accepted and one second more gives no value.
TEST(TimerTotals, SumsPartsAndRefusesLengthsPastTheLimit) {
    constexpr std::int64_t MAX = MAX_COUNTDOWN_SECONDS;
    // The largest 64-bit value goes through each of the three parts in turn. Times 3600 or 60 it
    // no longer fits the type, and signed overflow is undefined, so the limit has to be checked
    // before multiplying.
    constexpr std::int64_t BIG = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t h, m, s;
        std::optional<std::int64_t> want;
    } cases[] = {
        {0, 90, 75, 5475},
        {0, 0, 0, 0},
        {100, 0, 0, 360000},
        {0, 0, MAX, MAX},
        {0, 0, MAX + 1, std::nullopt},
        {MAX / 3600, 0, 0, MAX / 3600 * 3600},
        {MAX / 3600, 59, 59, std::nullopt}, // each part fits, the sum does not
        {MAX / 3600 + 1, 0, 0, std::nullopt},
        {0, MAX / 60 + 1, 0, std::nullopt},
        {BIG, 0, 0, std::nullopt}, // would overflow if multiplied unchecked
        {0, BIG, 0, std::nullopt},
        {0, 0, BIG, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timer_total_seconds(c.h, c.m, c.s), c.want) << c.h << " " << c.m << " " << c.s;
}

// The countdown part on its own, on plain instants: each step and what it leaves.
enum class TimerOp { reset, toggle, start, pause, advance };

// One call on the timer and the state expected right after it. The steps of a case share one
// timer, so a step's result depends on those before it.
struct TimerStep {
    TimerOp op;
    double value; // the instant, or the seconds of a reset
    bool running;
    std::int64_t remaining;
    // False by default, so only the steps that finish a run spell it out. The other operations are
    // held to false as well.
    bool ended = false; // what advance answers
};

struct TimerCase {
    const char* what;
    std::vector<TimerStep> steps;
};

TEST(CountdownTimer, EachStepLeavesTheWholeSecondsLeft) {
    constexpr std::int64_t FULL = 300; // the length a finished run goes back to
    using enum TimerOp;
    // A start at 1000 with 300 held ends at 1300. At 1000.03 there are 299.97 s left, shown as
    // 299; at 1001.01 there are 298.99, shown as 298. An advance that finds less than one whole
    // second ends the run and puts the full length back, whereas a pause at 1299.4 has 0.6 s left,
    // keeps 0 and ends nothing. A second start at 1100 must not move the end: at 1200.5 there are
    // 99 left, where a new end at 1400 would give 199.
    const TimerCase cases[] = {
        {"stopped, a step changes nothing", {{advance, 5000.0, false, 300}}},
        {"started: the fraction is dropped from the first step on",
         {{start, 1000.0, true, 300},
          {advance, 1000.03, true, 299},
          {advance, 1001.0, true, 299},
          {advance, 1001.01, true, 298}}},
        {"paused with 12.8 s left keeps 12, and resumes with 12",
         {{toggle, 1000.0, true, 300},
          {toggle, 1287.2, false, 12},
          {advance, 1400.0, false, 12},
          {toggle, 1500.0, true, 12},
          {advance, 1500.5, true, 11},
          {advance, 1511.0, true, 1},
          {advance, 1512.0, false, FULL, true}}},
        {"ends at the first step with less than a second left, once",
         {{start, 1000.0, true, 300},
          {advance, 1298.99, true, 1},
          {advance, 1299.02, false, FULL, true},
          {advance, 1299.05, false, FULL}}},
        {"ends at the first step however late it comes",
         {{start, 1000.0, true, 300}, {advance, 401'000.0, false, FULL, true}}},
        {"a one-second run ends at its first step",
         {{reset, 1, false, 1}, {start, 1000.0, true, 1}, {advance, 1000.03, false, FULL, true}}},
        {"paused under a second before its end: stopped at zero, and stays there",
         {{start, 1000.0, true, 300},
          {advance, 1299.0, true, 1},
          {pause, 1299.4, false, 0},
          {toggle, 1300.0, false, 0},
          {start, 1301.0, false, 0},
          {advance, 1400.0, false, 0}}},
        {"a pause long past the end keeps zero, not less",
         {{start, 1000.0, true, 300}, {pause, 2000.0, false, 0}}},
        {"a reset stops a running timer at its new length",
         {{start, 1000.0, true, 300},
          {reset, 120, false, 120},
          {advance, 2000.0, false, 120},
          {start, 2000.0, true, 120}}},
        {"a second start keeps the first end",
         {{start, 1000.0, true, 300}, {start, 1100.0, true, 300}, {advance, 1200.5, true, 99}}},
        {"a pause while stopped keeps what it held",
         {{start, 1000.0, true, 300}, {pause, 1010.5, false, 289}, {pause, 1200.0, false, 289}}},
        {"less than nothing held: never starts",
         {{reset, -5, false, -5}, {toggle, 1000.0, false, -5}, {advance, 1001.0, false, -5}}},
        {"one hundred hours",
         {{reset, 360'000, false, 360'000},
          {start, 1000.0, true, 360'000},
          {advance, 181'000.5, true, 179'999},
          {advance, 360'999.5, false, FULL, true}}},
        {"after a long uptime", {{start, 1e9, true, 300}, {pause, 1e9 + 287.2, false, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new timer for each case, so nothing carries over from the one before.
        CountdownTimer timer(FULL);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const TimerStep& s = c.steps[i];
            // Cleared at each step, so an end reported by one advance is not counted again for the
            // next step.
            bool ended = false;
            switch (s.op) {
            case reset:
                // The table keeps instants and lengths in one double field; the lengths in it are
                // whole numbers, so the cast loses nothing.
                timer.reset(static_cast<std::int64_t>(s.value));
                break;
            case toggle:
                timer.toggle(s.value);
                break;
            case start:
                timer.start(s.value);
                break;
            case pause:
                timer.pause(s.value);
                break;
            case advance:
                // The length to go back to comes from this argument, not from the last reset: the
                // one-second run ends with 300 held, not 1.
                ended = timer.advance(s.value, FULL);
                break;
            }
            EXPECT_EQ(ended, s.ended) << "step " << i;
            EXPECT_EQ(timer.running(), s.running) << "step " << i;
            EXPECT_EQ(timer.remaining_seconds(), s.remaining) << "step " << i;
        }
    }
}

// The end is the instant of the start plus the whole seconds held: 1000.25 + 300 = 1300.25. The
// fraction dropped by a pause is not given back, so the resumed run ends at 1500 + 12 = 1512, not
// at 1512.8.
TEST(CountdownTimer, AStartEndsItsRunNowPlusWhatItHeld) {
    CountdownTimer timer(300);
    timer.start(1000.25);
    EXPECT_DOUBLE_EQ(timer.end_timestamp(), 1300.25);
    timer.pause(1287.45); // 12.8 s left: 12 kept
    timer.start(1500.0);
    EXPECT_DOUBLE_EQ(timer.end_timestamp(), 1512.0);
    timer.reset(60); // the old end is not used again
    // 1600 lies past the old end at 1512, yet nothing ends, because the reset left the timer
    // stopped. The next start counts from the 60 now held.
    EXPECT_FALSE(timer.advance(1600.0, 300));
    timer.start(1600.0);
    EXPECT_DOUBLE_EQ(timer.end_timestamp(), 1660.0);
}

// True for a stopped timer that holds more than zero and less than the length asked about. Both
// bounds are excluded: 299 and 1 count, 300 and 0 do not.
TEST(CountdownTimer, PausedPartWayOnlyBetweenZeroAndItsFullLength) {
    struct Case {
        std::int64_t held;
        bool running;
        bool want;
    } cases[] = {
        {150, false, true},  {299, false, true}, {1, false, true},
        {300, false, false}, // its full length
        {0, false, false},   {-5, false, false}, {150, true, false},
    };
    for (const auto& c : cases) {
        CountdownTimer timer(c.held);
        // The running case holds 150, a value that counts when stopped, so it is the running alone
        // that makes the answer false.
        if (c.running)
            timer.start(1000.0);
        EXPECT_EQ(timer.paused_part_way(300), c.want) << c.held << " running " << c.running;
    }
}

class TimerTest : public ModeFixture {
  protected:
    // Goes the user's way: opens the panel, fills the three entries and clicks the button. An
    // empty string leaves that part blank. The table test below ends each case with the panel
    // open, so this also runs on a panel that is open already.
    void apply_entries(const QString& h, const QString& m, const QString& s) {
        open_panel();
        set_entry("t_hr_entry", h);
        set_entry("t_min_entry", m);
        set_entry("t_sec_entry", s);
        click(find<QPushButton>("set_reset_timer_btn"));
    }
};

TEST_F(TimerTest, FiveMinuteTimerShowsWholeSecondsLeftAndEndsWithOneBeep) {
    use_virtual_sound();
    start();
    show_mode(Mode::timer);
    EXPECT_EQ(digits(), "00:05:00");
    press_display();
    ASSERT_TRUE(a().countdown_timer().running());
    // Taken right after the press, as the base for the instants of the tones below.
    const double started = clock.now();

    // From the first tick on the fraction is dropped; zero is never shown, the full
    // duration follows 00:00:01 at once.
    std::vector<std::string> want;
    // Counts from 299, as the first tick has already dropped a fraction of a second. The 00:05:00
    // shown before the press is not in the list, only its return at the end.
    for (int s = 299; s >= 1; --s)
        want.push_back(hms_text(s));
    want.push_back("00:05:00");
    // 301 s of clock time cover the whole 300 s run, which ends shortly after 299 s, and leave
    // time for both tones.
    EXPECT_EQ(texts_over(301'000), want);
    EXPECT_FALSE(a().countdown_timer().running());
    EXPECT_EQ(a().countdown_timer().remaining_seconds(), 300);

    ASSERT_EQ(tones_played(), BEEP);
    const auto tones = fake_tones->recorded();
    // It ends at the first tick with less than one whole second left.
    EXPECT_GE(tones[0].start, started + 299.0);
    // The first tone may come at most 31 ms after the 299 s mark. The second one starts a quarter
    // of a second after the first.
    EXPECT_LT(tones[0].start, started + 299.0 + 0.031);
    EXPECT_NEAR(tones[1].start - tones[0].start, 0.25, 1e-6);
}

TEST_F(TimerTest, OneSecondTimerEndsAtTheFirstTickAfterItsStart) {
    use_virtual_sound();
    start();
    show_mode(Mode::timer);
    apply_entries("", "", "1");
    press_display();
    // After 30 ms about 0.97 s are left, less than a whole second, so this tick already ends the
    // run. The display goes back to the set length of one second, not to the five minutes of the
    // start.
    advance(30);
    EXPECT_FALSE(a().countdown_timer().running());
    EXPECT_EQ(digits(), "00:00:01");
    advance(1000);
    EXPECT_EQ(tones_played(), BEEP);
}

TEST_F(TimerTest, EndingWhileTheStopwatchIsShownBeepsOnlyOnTheFirstTickBack) {
    use_virtual_sound();
    start();
    show_mode(Mode::timer);
    press_display();
    advance(30);
    show_mode(Mode::stopwatch);
    // 400 s, well past the 300 s run, so the end falls while the stopwatch is shown.
    advance(400'000);
    EXPECT_TRUE(tones_played().empty());
    EXPECT_TRUE(a().countdown_timer().running()); // not evaluated while another mode is shown

    const double back = clock.now();
    show_mode(Mode::timer);
    // Checked without an advance() after the switch: coming back to the timer is enough to find
    // the run over.
    EXPECT_FALSE(a().countdown_timer().running());
    EXPECT_EQ(digits(), "00:05:00");
    advance(1000);
    ASSERT_EQ(tones_played(), BEEP);
    // The tone is played on the return and not dated back to when the run was over.
    EXPECT_GE(fake_tones->recorded()[0].start, back);
    advance(10'000);
    EXPECT_EQ(tones_played(), BEEP); // once
}

TEST_F(TimerTest, SetAndResetTakesTheEntriesOrRefusesThem) {
    start();
    show_mode(Mode::timer);
    struct Case {
        const char* what;
        QString h, m, s;
        // Also picks the branch below: a positive value must be taken over, while 0 and -1 must
        // leave the earlier 420 s as they were. The fields after it matter only for a positive
        // value, and a null text skips the check of the digits.
        std::int64_t duration; // 0: refused with the warning, -1: refused silently
        const char* shown;
        QString norm_h, norm_m, norm_s;
    } cases[] = {
        {"normalised", "0", "90", "75", 5475, "01:31:15", "1", "31", "15"},
        {"hundred hours", "100", "", "", 360000, "100:00:00", "100", "0", "0"},
        {"seconds only", "", "", "5", 5, "00:00:05", "0", "0", "5"},
        {"Arabic-Indic", QString::fromUtf8("٠"), QString::fromUtf8("١٥"), QString::fromUtf8("٣٠"),
         930, "00:15:30", "0", "15", "30"},
        {"Devanagari", QString::fromUtf8("१"), "", "", 3600, "01:00:00", "1", "0", "0"},
        {"fullwidth", "", QString::fromUtf8("１２"), "", 720, "00:12:00", "0", "12", "0"},
        {"largest length", "", "", "1000000000000000", MAX_COUNTDOWN_SECONDS, nullptr,
         "277777777777", "46", "40"},
        {"all empty", "", "", "", 0, nullptr, "", "", ""},
        {"all zero", "0", "00", "0", 0, nullptr, "", "", ""},
        {"past every integer", "99999999999999999999", "", "", -1, nullptr, "", "", ""},
        {"hours past the limit", "277777777778", "", "", -1, nullptr, "", "", ""},
        {"seconds past the limit", "", "", "1000000000000001", -1, nullptr, "", "", ""},
        {"a letter pasted past the rule", "1a", "", "", -1, nullptr, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A known state to compare against: 7 minutes, stopped.
        apply_entries("", "7", "");
        ASSERT_EQ(a().settings().timer_duration_seconds, 420);
        advance(30);
        // Drops what setting up the 7 minutes may have shown, so the dialogs compared below come
        // from the tried entries alone.
        dialogs.shown.clear();

        apply_entries(c.h, c.m, c.s);
        advance(30);
        if (c.duration > 0) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(a().settings().timer_duration_seconds, c.duration);
            EXPECT_EQ(a().countdown_timer().remaining_seconds(), c.duration);
            EXPECT_FALSE(a().settings_panel().is_open());
            EXPECT_EQ(QApplication::focusWidget(), window);
            // The new length must also have reached the saved configuration by now, not just the
            // settings in memory.
            EXPECT_NE(
                read_config().find("\"timer_duration_seconds\": " + std::to_string(c.duration)),
                std::string::npos);
            if (c.shown)
                EXPECT_EQ(digits(), c.shown);
            // The next build shows the duration, normalised.
            open_panel();
            // The entries are filled from the total, not from what was typed: 5475 s entered as 0,
            // 90, 75 comes back as 1, 31, 15, since 3600 + 1860 + 15 = 5475.
            EXPECT_EQ(find<QLineEdit>("t_hr_entry")->text(), c.norm_h);
            EXPECT_EQ(find<QLineEdit>("t_min_entry")->text(), c.norm_m);
            EXPECT_EQ(find<QLineEdit>("t_sec_entry")->text(), c.norm_s);
        } else {
            // Entries that add up to zero, blank ones included, bring the warning. Those that are
            // too large or hold a letter show no dialog.
            if (c.duration == 0)
                EXPECT_EQ(dialogs.shown,
                          (std::vector<RecordedDialog>{
                              {"warning", "Invalid Timer", "Timer must be at least 1 second."}}));
            else
                EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(a().settings().timer_duration_seconds, 420);
            EXPECT_EQ(a().countdown_timer().remaining_seconds(), 420);
            EXPECT_TRUE(a().settings_panel().is_open()); // open for correction
            EXPECT_EQ(digits(), "00:07:00");
        }
    }
}

TEST_F(TimerTest, SetAndResetStopsARunningTimerAtItsNewDuration) {
    start();
    show_mode(Mode::timer);
    press_display();
    advance(5'000);
    ASSERT_TRUE(a().countdown_timer().running());
    // Applied in the middle of a run. Five more seconds must leave the display at 00:02:00, which
    // shows that the old run is over and no new one has begun.
    apply_entries("", "2", "");
    EXPECT_FALSE(a().countdown_timer().running());
    advance(5'000);
    EXPECT_EQ(digits(), "00:02:00");
    // A timer stopped at its full length does not count as paused.
    EXPECT_FALSE(a().is_paused_active());
}

TEST_F(TimerTest, SectionShowsTheDurationNeverWhatAPausedTimerHasLeft) {
    start();
    show_mode(Mode::timer);
    press_display();
    advance(12'800); // 287.2 s left: the pause keeps 287
    press_display();
    ASSERT_FALSE(a().countdown_timer().running());
    ASSERT_EQ(a().countdown_timer().remaining_seconds(), 287);
    // The entries show the set length of 300 s as 0, 5, 0. Filled from the 287 s left, they would
    // read 0, 4, 47, and applying them unchanged would shorten the timer.
    open_panel();
    EXPECT_EQ(find<QLineEdit>("t_hr_entry")->text(), "0");
    EXPECT_EQ(find<QLineEdit>("t_min_entry")->text(), "5");
    EXPECT_EQ(find<QLineEdit>("t_sec_entry")->text(), "0");
    // The text as shown and as a screen reader reads it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find<QPushButton>("set_reset_timer_btn"))
                  ->text(QAccessible::Name),
              "Set & Reset Timer");

    // The entries take digits only, key by key.
    QLineEdit* hours = find<QLineEdit>("t_hr_entry");
    hours->setFocus();
    // Puts the cursor behind the 0 without selecting it, so the accepted key is added and does not
    // replace it: of the four keys only the 1 gets in, giving 01.
    hours->end(false);
    QTest::keyClicks(hours, "x-1.");
    EXPECT_EQ(hours->text(), "01");

    QCheckBox* box = find<QCheckBox>("timer_prog_var");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Show Minimalist Progress Bar");
    EXPECT_EQ(box->isChecked(), a().settings().show_timer_progress);
    // Read before the click, so the check holds whichever way the flag starts out.
    const bool before = a().settings().show_timer_progress;
    click(box);
    EXPECT_EQ(a().settings().show_timer_progress, !before); // the check box drives the bar's flag
}

} // namespace
