// The daily alarm part on its own: local readings and monotonic instants as plain values.
#include "modes/daily_alarm.h"
#include "sound/ring_state.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Event = DailyAlarm::Event;

enum class Op { step, stop, forget };

// One action and what must hold after it. The reading, the instant and the wanted event count only
// for a step; ringing_after is checked after every action.
struct Step {
    Op op;
    LocalDateTime reading; // for a step
    double now;            // monotonic seconds, for a step
    Event want;            // what the step answers
    bool ringing_after;
};

// The month is fixed at March 2026, even for the case where the clocks go back: the alarm is
// handed plain readings and no time zone, so the order of the readings alone makes the jump.
LocalDateTime at(int day, int hour, int minute, int second = 0) {
    return {2026, 3, day, hour, minute, second};
}

Step step(LocalDateTime reading, double now, Event want, bool ringing_after) {
    return {Op::step, reading, now, want, ringing_after};
}

// A stop always expects silence afterwards, so unlike forget it takes no argument.
Step stop() {
    return {Op::stop, {}, 0, Event::none, false};
}

// The caller states the expected ringing because clearing the date leaves a ring going on
// untouched.
Step forget(bool ringing_after) {
    return {Op::forget, {}, 0, Event::none, ringing_after};
}

struct Case {
    const char* what;
    AlarmSetting setting;
    std::vector<Step> steps;
    // Rings begun in the whole case, counting one that begins anew while another is still going
    // on.
    int rings;
};

// The first flag is the on/off switch and the second says whether the alarm was configured; the
// cases below clear each in turn, and either one cleared keeps 07:30 silent.
constexpr AlarmSetting AT_0730{true, true, 7, 30};

// The local reading decides when a ring starts, the monotonic instant when it ends. Begun at 100,
// a ring has its end at 700: it still rings at exactly 700 and is over at 700.03, whatever the
// wall clock says. Beginning anew moves the end: a ring begun at 100 and again at 105, after a
// forget, has its end at 705, so it still rings at 701.
TEST(DailyAlarm, RingsOncePerDateAtItsMinuteForTenMinutesOfTimePassing) {
    const Case cases[] = {
        {"rings at the minute's first reading, not before",
         AT_0730,
         {step(at(14, 7, 29, 59), 100, Event::none, false),
          step(at(14, 7, 30, 0), 101, Event::started_ringing, true),
          step(at(14, 7, 30, 1), 102, Event::none, true)},
         1},
        {"rings within the minute when it was not read at its start",
         AT_0730,
         {step(at(14, 7, 30, 42), 100, Event::started_ringing, true)},
         1},
        {"the hour alone or the minute alone is not the alarm",
         AT_0730,
         {step(at(14, 7, 31), 100, Event::none, false),
          step(at(14, 8, 30), 200, Event::none, false),
          step(at(14, 19, 30), 300, Event::none, false)},
         0},
        {"switched off", {false, true, 7, 30}, {step(at(14, 7, 30), 100, Event::none, false)}, 0},
        {"never configured",
         {true, false, 7, 30},
         {step(at(14, 7, 30), 100, Event::none, false)},
         0},
        {"once per date: stopped in its minute it stays silent until the next date",
         AT_0730,
         {step(at(14, 7, 30, 0), 100, Event::started_ringing, true), stop(),
          step(at(14, 7, 30, 30), 130, Event::none, false),
          step(at(14, 7, 30, 59), 159, Event::none, false),
          step(at(15, 7, 30, 0), 86'500, Event::started_ringing, true)},
         2},
        {"the wall clock set back into the minute on the same date rings no more",
         AT_0730,
         {step(at(14, 7, 30, 0), 100, Event::started_ringing, true), stop(),
          step(at(14, 7, 25, 0), 110, Event::none, false),
          step(at(14, 7, 30, 0), 410, Event::none, false)},
         1},
        {"a minute the clocks skip forward never comes",
         {true, true, 2, 30},
         {step(at(29, 1, 59, 59), 100, Event::none, false),
          step(at(29, 3, 0, 0), 101, Event::none, false),
          step(at(29, 3, 30, 0), 1901, Event::none, false)},
         0},
        {"a minute the clocks go back over comes twice and rings once",
         {true, true, 2, 30},
         {step(at(25, 2, 30, 0), 100, Event::started_ringing, true), stop(),
          step(at(25, 2, 59, 59), 1899, Event::none, false),
          step(at(25, 2, 30, 0), 1900, Event::none, false)},
         1},
        {"the ring ends once 600 s have passed, not at 600 s",
         AT_0730,
         {step(at(14, 7, 30), 100, Event::started_ringing, true),
          step(at(14, 7, 39, 59), 699.9, Event::none, true),
          step(at(14, 7, 40, 0), 700, Event::none, true),
          step(at(14, 7, 40, 0), 700.03, Event::ring_ended, false),
          step(at(14, 7, 40, 1), 701, Event::none, false)},
         1},
        {"the wall clock set back an hour does not lengthen the ring",
         AT_0730,
         {step(at(14, 7, 30), 100, Event::started_ringing, true),
          step(at(14, 6, 31), 160, Event::none, true),
          step(at(14, 6, 40, 1), 701, Event::ring_ended, false)},
         1},
        {"the wall clock set forward a day does not end the ring",
         AT_0730,
         {step(at(14, 7, 30), 100, Event::started_ringing, true),
          step(at(15, 7, 31), 160, Event::none, true), step(at(15, 7, 40), 699, Event::none, true),
          step(at(15, 7, 40, 2), 701, Event::ring_ended, false)},
         1},
        {"stopped, the ring ends at once and no end follows",
         AT_0730,
         {step(at(14, 7, 30), 100, Event::started_ringing, true), stop(),
          step(at(14, 7, 41), 800, Event::none, false)},
         1},
        {"a save forgets the date: the same minute rings again, a ring going on is kept",
         AT_0730,
         {step(at(14, 7, 30, 0), 100, Event::started_ringing, true), forget(true),
          step(at(14, 7, 30, 5), 105, Event::started_ringing, true),
          step(at(14, 7, 40, 2), 701, Event::none, true),
          step(at(14, 7, 40, 6), 705.5, Event::ring_ended, false)},
         2},
        {"a ring beginning anew on a new date runs its own 600 s",
         AT_0730,
         {step(at(14, 7, 30), 100, Event::started_ringing, true),
          step(at(15, 7, 30), 400, Event::started_ringing, true),
          step(at(15, 7, 35), 701, Event::none, true),
          step(at(15, 7, 40, 1), 1000.5, Event::ring_ended, false)},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new alarm for each case, so no fired date or ring count carries over.
        DailyAlarm alarm;
        EXPECT_FALSE(alarm.ringing());
        EXPECT_FALSE(alarm.last_fired_date().has_value());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            switch (s.op) {
            case Op::step:
                EXPECT_EQ(alarm.step(c.setting, s.reading, s.now), s.want) << "step " << i;
                if (s.want == Event::started_ringing) {
                    // The end is compared exactly, as the start plus RING_SECONDS: 100 gives 700.
                    EXPECT_EQ(alarm.ring_end(), s.now + DailyAlarm::RING_SECONDS) << i;
                    // The remembered date comes from the local reading, so a clock set back on the
                    // same date finds it already used, while the next date is free to ring.
                    EXPECT_EQ(alarm.last_fired_date(), date_key(s.reading)) << i;
                }
                break;
            case Op::stop:
                alarm.stop();
                break;
            case Op::forget:
                alarm.forget_last_date();
                EXPECT_FALSE(alarm.last_fired_date().has_value()) << i;
                break;
            }
            EXPECT_EQ(alarm.ringing(), s.ringing_after) << "after step " << i;
        }
        EXPECT_EQ(alarm.rings_begun(), static_cast<std::uint64_t>(c.rings));
    }
}

TEST(DailyAlarm, TheMelodySharesTheRingAndItsEnd) {
    DailyAlarm alarm;
    // The test holds the same RingState as the alarm, in the melody's place, so ending the ring on
    // either side is seen by the other.
    const std::shared_ptr<RingState> ring = alarm.shared_ring();
    ASSERT_EQ(alarm.step(AT_0730, at(14, 7, 30), 50), Event::started_ringing);
    EXPECT_TRUE(ring->ringing());
    EXPECT_EQ(ring->end_monotonic(), 650);
    // The melody ending its own ring ends the alarm's.
    EXPECT_TRUE(ring->finish(ring->current()));
    EXPECT_FALSE(alarm.ringing());
    // Although 700 is past the end at 650, the step answers none: the ring was already finished
    // through the shared state, so there is no end left to report.
    EXPECT_EQ(alarm.step(AT_0730, at(14, 7, 41), 700), Event::none);
    // A stop reaches the melody's copy.
    alarm.forget_last_date();
    ASSERT_EQ(alarm.step(AT_0730, at(14, 7, 30), 800), Event::started_ringing);
    // The token stands for this one ring and must be taken before the stop. Afterwards it is stale
    // and finish answers false for it, so a melody still holding it can tell that its ring is
    // over.
    const RingState::Token token = ring->current();
    alarm.stop();
    EXPECT_FALSE(ring->is_current(token));
    EXPECT_FALSE(ring->finish(token));
}

} // namespace
