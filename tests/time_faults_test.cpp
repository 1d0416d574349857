// The wall clock set back an hour or forward a day while each mode runs, and the
// daylight-saving changes around the alarm, on Berlin's zone rules. Durations run on
// the monotonic clock, so no step changes a countdown or the stopwatch; the clock and
// the alarm follow the wall clock, with no second ring that a clock step or a repeated
// hour would cause.
#include "harness/mode_fixture.h"
#include "modes/time_text.h"
#include "persistence/settings_file.h"
#include "sound/ring_state.h"

#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

// Seconds since the epoch of a UTC date and time.
double utc(int y, int m, int d, int hh, int mm, int ss) {
    // Days from the civil date (proleptic Gregorian).
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    return static_cast<double>(days * 86400 + hh * 3600 + mm * 60 + ss);
}

constexpr double HOUR = 3600;
constexpr double DAY = 86400;

// ---- The pure pieces ----------------------------------------------------------------

TEST(StopwatchText, ElapsedTimeBelowZeroReadsZero) {
    for (double e : {-0.001, -0.5, -3590.25, -1e18, -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(stopwatch_text(e), "00:00:00.00") << e;
    EXPECT_EQ(stopwatch_text(0.5), "00:00:00.50");
    EXPECT_EQ(stopwatch_text(86410.25), "24:00:10.25");
}

// ---- The modes on the real window -----------------------------------------------------

class TimeFaults : public ModeFixture {
  protected:
    TimeFaults() {
        if (const char* tz = std::getenv("TZ"))
            _old_tz = tz;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    ~TimeFaults() override {
        if (_old_tz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", _old_tz.c_str(), 1);
        tzset();
    }

    // Starts the program at wall-clock time t with these settings, sound on virtual time.
    void start_at(double t, const PersistedSettings& settings = {}) {
        write_config(settings_to_json(settings));
        clock.set(t);
        use_virtual_sound();
        start();
        advance(30);
    }
    static PersistedSettings alarm_at(int hour, int minute) {
        PersistedSettings s;
        s.is_24hr = true;
        s.alarm_hour = hour;
        s.alarm_minute = minute;
        s.alarm_active = true;
        s.alarm_configured = true;
        return s;
    }
    // The wall clock is stepped, no time passing; then one tick sees it.
    void step_clock(double seconds) {
        clock.step(seconds);
        advance(30);
    }
    int rings() const { return static_cast<int>(app->daily_alarm().rings_begun()); }
    int cues() const { return virtual_cues->started(); }
    // The ticks go on: the clock's digits change with the time.
    void expect_ticking() {
        show_mode(Mode::clock);
        const std::string before = digits();
        advance(1'100);
        EXPECT_NE(digits(), before) << "the display stopped";
    }

    // 10:00:00 on a summer day in Berlin (08:00 UTC).
    const double SUMMER = utc(2026, 6, 10, 8, 0, 0);

  private:
    std::string _old_tz;
};

// Steps of the wall clock a countdown must not notice: back an hour, forward a day, and
// back an hour then put right again.
struct WallSteps {
    const char* what;
    std::vector<double> steps;
};
const WallSteps WALL_STEPS[] = {
    {"SetBackAnHour", {-HOUR}},
    {"ForwardADay", {DAY}},
    {"SetBackAnHourThenPutRight", {-HOUR, HOUR}},
};

class TimerWallSteps : public TimeFaults, public ::testing::WithParamInterface<WallSteps> {};

// Timer: whatever the wall clock does, it goes on from where it stood and ends once
// what it had left has passed, with one beep.
TEST_P(TimerWallSteps, GoesOnFromWhereItStood) {
    start_at(SUMMER);
    show_mode(Mode::timer);
    press_display();
    advance(4'010); // 4:56 on show
    ASSERT_EQ(a().countdown_timer().remaining_seconds(), 296);
    for (double step : GetParam().steps) {
        step_clock(step);
        advance(1'000);
    }
    EXPECT_TRUE(a().countdown_timer().running());
    const std::int64_t left = a().countdown_timer().remaining_seconds();
    EXPECT_GE(left, 293);
    EXPECT_LE(left, 295);
    EXPECT_EQ(digits(), hms_text(left));
    advance(static_cast<double>(left - 1) * 1000);
    EXPECT_TRUE(a().countdown_timer().running());
    EXPECT_EQ(cues(), 0);
    advance(2'100);
    EXPECT_FALSE(a().countdown_timer().running());
    EXPECT_EQ(a().countdown_timer().remaining_seconds(), 300);
    EXPECT_EQ(cues(), 1);
    expect_ticking();
}

INSTANTIATE_TEST_SUITE_P(TimeFaults, TimerWallSteps, ::testing::ValuesIn(WALL_STEPS),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(TimeFaults, APausedTimerIgnoresTheClock) {
    start_at(SUMMER);
    show_mode(Mode::timer);
    press_display();
    advance(10'000);
    press_display();
    const std::int64_t left = a().countdown_timer().remaining_seconds();
    for (double s : {-HOUR, DAY}) {
        step_clock(s);
        EXPECT_EQ(a().countdown_timer().remaining_seconds(), left) << s;
        EXPECT_FALSE(a().countdown_timer().running()) << s;
    }
}

// Set back while shown elsewhere, then paused before any tick of its own mode: the
// pause keeps what it had left, not the step.
TEST_F(TimeFaults, PauseRightAfterASetBackKeepsWhatWasLeft) {
    start_at(SUMMER);
    show_mode(Mode::timer);
    press_display();
    advance(9'500); // half a second into the second it shows
    const std::int64_t left = a().countdown_timer().remaining_seconds();
    show_mode(Mode::clock);
    clock.step(-HOUR);
    a().set_mode(Mode::timer);
    a().handle_display_click(); // the next press, before the timer's own tick
    EXPECT_FALSE(a().countdown_timer().running());
    EXPECT_EQ(a().countdown_timer().remaining_seconds(), left);
}

// Stopwatch: its elapsed time is a duration; a step of the wall clock either way keeps
// it, running or paused.
TEST_F(TimeFaults, StopwatchKeepsItsTimeThroughWallClockSteps) {
    start_at(SUMMER);
    show_mode(Mode::stopwatch);
    press_display();
    advance(10'000);
    for (double step : {-HOUR, HOUR, -HOUR, DAY}) {
        const double before = a().stopwatch().elapsed_at(clock.monotonic());
        step_clock(step);
        EXPECT_TRUE(a().stopwatch().running()) << step;
        // Within a tick of where it stood: the step took no time.
        EXPECT_NEAR(a().stopwatch().elapsed_at(clock.monotonic()), before, 0.035) << step;
        advance(1'000);
        EXPECT_NEAR(a().stopwatch().elapsed_at(clock.monotonic()), before + 1, 0.07) << step;
    }
    EXPECT_EQ(digits().substr(0, 8), "00:00:14");
    // Paused across a step back and started again, it goes on from where it stood.
    press_display();
    const double paused_at = a().stopwatch().elapsed_at(clock.monotonic());
    step_clock(-HOUR);
    advance(300);
    EXPECT_EQ(digits(), stopwatch_text(paused_at));
    EXPECT_TRUE(a().digit_row().pulse_active());
    press_display();
    advance(2'000);
    EXPECT_NEAR(a().stopwatch().elapsed_at(clock.monotonic()), paused_at + 2, 0.035);
    EXPECT_TRUE(a().stopwatch().running());
}

// Pomodoro: set back, the phase goes on from where it stood; forward, exactly one phase
// ends, with one beep, and the next starts in full.
class PomodoroTimeFaults : public TimeFaults {
  protected:
    void SetUp() override {
        PersistedSettings s;
        s.pomodoro_phases = {{"Work", 1500}, {"Break", 300}};
        s.pomodoro_configured = true;
        start_at(SUMMER, s);
        show_mode(Mode::pomodoro);
        press_display();
        advance(10'000);
    }
};

TEST_F(PomodoroTimeFaults, StepsOfTheWallClockLeaveThePhaseAlone) {
    const std::int64_t left = a().pomodoro_run().remaining_seconds();
    ASSERT_EQ(left, 1490);
    for (double step : {-HOUR, DAY, HOUR}) {
        step_clock(step);
        // The step took no time: the second the phase is in may just have ended.
        EXPECT_GE(a().pomodoro_run().remaining_seconds(), left - 1) << step;
        EXPECT_LE(a().pomodoro_run().remaining_seconds(), left) << step;
        EXPECT_EQ(digits(), countdown_text(a().pomodoro_run().remaining_seconds())) << step;
        EXPECT_EQ(status(), "POMODORO: WORK (1/2)") << step;
    }
    EXPECT_EQ(cues(), 0);
    scheduler.advance(static_cast<double>(left) * 1000);
    EXPECT_EQ(status(), "POMODORO: BREAK (2/2)");
    EXPECT_EQ(cues(), 1);
    EXPECT_LE(a().pomodoro_run().remaining_seconds(), 300);
}

// A sequence whose first phase lasts 0 minutes, chosen while another one ran with
// twenty minutes left, stays stopped at zero: presses do not pick up the old end.
TEST_F(PomodoroTimeFaults, StoppedAtZeroStaysThereWhateverEndWasLeftBehind) {
    ASSERT_TRUE(a().pomodoro_run().running());
    a().set_pomodoro_sequence({{"Work", 0}, {"Break", 300}});
    advance(30);
    for (int press = 0; press < 3; ++press) {
        advance(300);
        press_display();
        advance(30);
        EXPECT_FALSE(a().pomodoro_run().running()) << press;
        EXPECT_EQ(a().pomodoro_run().remaining_seconds(), 0) << press;
        EXPECT_EQ(digits(), "00:00") << press;
    }
}

// Interval: the same rules as the pomodoro, with the phase-start cue.
class IntervalTimeFaults : public TimeFaults {
  protected:
    void SetUp() override {
        start_at(SUMMER);
        show_mode(Mode::interval);
        press_display();
        advance(10'000);
        ASSERT_EQ(cues(), 1); // the start
    }
};

TEST_F(IntervalTimeFaults, StepsOfTheWallClockLeaveThePhaseAlone) {
    const std::int64_t left = a().interval_trainer().remaining_seconds();
    ASSERT_EQ(left, 30);
    for (double step : {-HOUR, DAY, HOUR}) {
        step_clock(step);
        EXPECT_GE(a().interval_trainer().remaining_seconds(), left - 1) << step;
        EXPECT_LE(a().interval_trainer().remaining_seconds(), left) << step;
        EXPECT_EQ(status(), "INTERVAL: WORK (1/8)") << step;
    }
    EXPECT_EQ(cues(), 1);
    advance(static_cast<double>(left) * 1000);
    EXPECT_EQ(status(), "INTERVAL: BREAK (1/8)");
    EXPECT_EQ(cues(), 2);
}

TEST_F(IntervalTimeFaults, PausedRightAfterASetBackKeepsWhatWasLeft) {
    const std::int64_t left = a().interval_trainer().remaining_seconds();
    clock.step(-HOUR);
    a().handle_display_click();
    EXPECT_FALSE(a().interval_trainer().running());
    EXPECT_EQ(a().interval_trainer().remaining_seconds(), left);
}

// Clock: it shows what the clock says, and goes on ticking.
TEST_F(TimeFaults, ClockShowsTheSteppedTime) {
    start_at(SUMMER);
    EXPECT_EQ(digits(), "10:00:00 AM");
    step_clock(-HOUR);
    advance(1'000);
    EXPECT_EQ(digits(), "09:00:01 AM");
    step_clock(DAY + HOUR);
    advance(1'000);
    EXPECT_EQ(digits(), "10:00:02 AM");
    expect_ticking();
}

// Alarm: one ring per calendar date. A ring set back an hour still ends 600 s after it
// began, and the alarm's minute coming round again that date does not ring again.
TEST_F(TimeFaults, AlarmSetBackAnHourWhileRinging) {
    start_at(SUMMER - 5, alarm_at(10, 0));
    show_mode(Mode::alarm);
    advance(6'000);
    ASSERT_TRUE(a().is_alarm_ringing());
    ASSERT_EQ(rings(), 1);
    advance(10'000);
    step_clock(-HOUR);
    ASSERT_TRUE(a().is_alarm_ringing());
    const double stepped = clock.now();
    EXPECT_LE(a().alarm_ring_end_time(), stepped + 600 + 1e-6);
    clock.advance(575); // about 587 s into the ring
    advance(1'000);
    EXPECT_TRUE(a().is_alarm_ringing());
    advance(15'000);
    EXPECT_FALSE(a().is_alarm_ringing());
    // The melody heard it too: no thread plays on.
    advance(3'000);
    EXPECT_EQ(virtual_cues->running(), 0);
    // 10:00 again, the same date: quiet.
    clock.set(SUMMER - 5);
    advance(70'000);
    EXPECT_FALSE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 1);
    // The next day it rings as always.
    clock.set(SUMMER + DAY - 5);
    advance(6'000);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 2);
}

// A ring lasts 600 s of time passing, however the wall clock is set meanwhile: set back
// 60 s, 60 s into the ring (a ring of 660 s once), set back an hour, or set forward.
struct WallStep {
    double into_ring_s, step_s;
};
std::ostream& operator<<(std::ostream& out, const WallStep& w) {
    return out << w.step_s << " s at " << w.into_ring_s << " s into the ring";
}
class RingLength : public TimeFaults, public ::testing::WithParamInterface<WallStep> {};

TEST_P(RingLength, SixHundredSecondsOfTimePassingWhateverTheWallClockDoes) {
    const WallStep c = GetParam();
    start_at(SUMMER - 5, alarm_at(10, 0));
    show_mode(Mode::alarm);
    for (int i = 0; i < 1000 && !a().is_alarm_ringing(); ++i)
        advance(30);
    ASSERT_TRUE(a().is_alarm_ringing());
    const double began = clock.monotonic();
    clock.advance(c.into_ring_s);
    advance(30);
    step_clock(c.step_s);
    ASSERT_TRUE(a().is_alarm_ringing());
    clock.advance(began + 598 - clock.monotonic());
    advance(1'000);
    EXPECT_TRUE(a().is_alarm_ringing()); // 599 s in
    advance(2'000);
    EXPECT_FALSE(a().is_alarm_ringing()); // 601 s in
    // The melody heard it too: no thread plays on.
    advance(3'000);
    EXPECT_EQ(virtual_cues->running(), 0);
    EXPECT_EQ(rings(), 1);
}

INSTANTIATE_TEST_SUITE_P(WallSteps, RingLength,
                         ::testing::Values(WallStep{60, -60}, WallStep{10, -HOUR},
                                           WallStep{300, -299}, WallStep{60, HOUR},
                                           WallStep{60, 30}));

TEST_F(TimeFaults, AlarmStoppedThenSetBackAnHourStaysQuiet) {
    start_at(SUMMER - 5, alarm_at(10, 0));
    show_mode(Mode::alarm);
    advance(6'000);
    ASSERT_TRUE(a().is_alarm_ringing());
    advance(300);
    key(Qt::Key_Space);
    ASSERT_FALSE(a().is_alarm_ringing());
    clock.advance(60);
    step_clock(-HOUR);
    clock.set(SUMMER - 5);
    advance(70'000);
    EXPECT_EQ(rings(), 1);
    EXPECT_FALSE(a().is_alarm_ringing());
}

// Forward a day past the alarm's minute: that minute was missed, as on a machine that
// slept; the day after rings once.
TEST_F(TimeFaults, AlarmClockForwardADayPastItsMinuteMissesIt) {
    start_at(SUMMER, alarm_at(10, 30));
    show_mode(Mode::alarm);
    step_clock(DAY + HOUR); // 11:00 the next day
    advance(5'000);
    EXPECT_EQ(rings(), 0);
    clock.set(SUMMER + 2 * DAY + 30 * 60 - 5);
    advance(6'000);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 1);
    advance(60'000);
    EXPECT_EQ(rings(), 1);
}

// Forward a day into the alarm's minute while it rings: the clock now shows another
// date's alarm minute, and that date gets its ring; one ring sounds, not two.
TEST_F(TimeFaults, AlarmClockForwardADayIntoItsMinuteIsThatDaysRing) {
    start_at(SUMMER - 5, alarm_at(10, 0));
    show_mode(Mode::alarm);
    advance(10'000);
    ASSERT_EQ(rings(), 1);
    step_clock(DAY);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 2);
    EXPECT_EQ(a().daily_alarm().last_fired_date(), std::optional<std::string>("2026-06-11"));
    EXPECT_NEAR(a().alarm_ring_end_time(), clock.now() + 600, 0.1);
    advance(60'000);
    EXPECT_EQ(rings(), 2);
    EXPECT_EQ(virtual_cues->running(), 1); // the newer melody alone
}

// ---- A change of the system's zone ---------------------------------------------------

// The zone changes under the running program (here TZ, as the system's zone file would):
// the clock shows the new zone's time within a second, and the alarm rings by it.
TEST_F(TimeFaults, TheClockFollowsANewZoneWithinASecond) {
    start_at(SUMMER);
    EXPECT_EQ(digits(), "10:00:00 AM");
    setenv("TZ", "Asia/Tokyo", 1); // no tzset(): the program must look again itself
    advance(1'000);
    EXPECT_EQ(digits(), "05:00:01 PM");
    setenv("TZ", "America/New_York", 1);
    advance(1'000);
    EXPECT_EQ(digits(), "04:00:02 AM");
}

TEST_F(TimeFaults, TheAlarmRingsByTheNewZone) {
    start_at(SUMMER - 5, alarm_at(17, 0)); // 17:00 in Tokyo is 10:00 in Berlin
    show_mode(Mode::alarm);
    advance(1'000);
    EXPECT_EQ(rings(), 0);
    setenv("TZ", "Asia/Tokyo", 1);
    advance(6'000);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 1);
    EXPECT_EQ(a().daily_alarm().last_fired_date(), std::optional<std::string>("2026-06-10"));
}

// ---- Daylight-saving changes ----------------------------------------------------------

// 25 October 2026: at 03:00 summer time the clocks go back to 02:00, so 02:30 comes
// twice. It rings the first time only; a new save or a fresh run in the second 02:30
// rings, as they always do.
TEST_F(TimeFaults, RepeatedHourRingsOnce) {
    const double first = utc(2026, 10, 25, 0, 30, 0);  // 02:30 CEST
    const double second = utc(2026, 10, 25, 1, 30, 0); // 02:30 CET
    start_at(first - 5, alarm_at(2, 30));
    show_mode(Mode::alarm);
    advance(6'000);
    ASSERT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(digits(), "02:30:00");
    advance(10'000);
    key(Qt::Key_Space);
    ASSERT_FALSE(a().is_alarm_ringing());
    clock.set(second - 5);
    advance(15'000);
    EXPECT_EQ(clock.local_now().minute, 30);
    EXPECT_EQ(rings(), 1);
    EXPECT_FALSE(a().is_alarm_ringing());

    // Saved again in the second 02:30: it rings again.
    open_panel();
    set_entry("a_hr_entry", "02");
    set_entry("a_min_entry", "30");
    click(find<QPushButton>("save_alarm_btn"));
    advance(100);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 2);
}

TEST_F(TimeFaults, AFreshRunInTheRepeatedHourRings) {
    start_at(utc(2026, 10, 25, 1, 30, 10), alarm_at(2, 30)); // 02:30:10 CET
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 1);
}

// 29 March 2026: at 02:00 winter time the clocks jump to 03:00, so 02:30 never comes.
// An alarm set inside the skipped hour does not ring that day, as for a minute the
// program did not run; it rings the next day. An alarm on the first minute after the
// jump rings at once.
TEST_F(TimeFaults, SkippedHourIsMissedThatDay) {
    start_at(utc(2026, 3, 29, 0, 59, 50), alarm_at(2, 30)); // 01:59:50 CET
    advance(20'000);
    EXPECT_EQ(clock.local_now().hour, 3);
    clock.set(utc(2026, 3, 29, 1, 31, 0)); // 03:31 CEST
    advance(5'000);
    EXPECT_EQ(rings(), 0);
    clock.set(utc(2026, 3, 30, 0, 29, 55)); // 02:29:55 CEST the next day
    advance(6'000);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 1);
    EXPECT_EQ(a().daily_alarm().last_fired_date(), std::optional<std::string>("2026-03-30"));
}

TEST_F(TimeFaults, AlarmRightAfterTheSkippedHourRingsAtTheJump) {
    start_at(utc(2026, 3, 29, 0, 59, 50), alarm_at(3, 0));
    advance(9'000);
    EXPECT_EQ(rings(), 0);
    advance(2'000);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(rings(), 1);
}

// Countdowns run on wall-clock seconds: a change of the local clock does not touch them.
TEST_F(TimeFaults, TimerRunsItsLengthAcrossTheChange) {
    PersistedSettings s;
    s.timer_duration_seconds = 3600;
    start_at(utc(2026, 3, 29, 0, 50, 0), s); // 01:50 CET
    show_mode(Mode::timer);
    press_display();
    clock.advance(3590);
    advance(1'000);
    EXPECT_EQ(clock.local_now().hour, 3);
    EXPECT_TRUE(a().countdown_timer().running());
    EXPECT_LE(a().countdown_timer().remaining_seconds(), 10);
    EXPECT_GE(a().countdown_timer().remaining_seconds(), 8);
    advance(10'000);
    EXPECT_FALSE(a().countdown_timer().running());
    EXPECT_EQ(cues(), 1);
}

} // namespace
