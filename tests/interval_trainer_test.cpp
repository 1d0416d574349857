// The interval trainer part on its own: presses, steps and resets at given instants.
#include "harness/mode_printing.h"
#include "modes/interval_trainer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using Event = IntervalTrainer::Event;

// Lets GoogleTest print an event by name when an expectation fails. It stands outside the unnamed
// namespace because lookup by the argument's type would not find it in there.
std::ostream& operator<<(std::ostream& os, Event e) {
    switch (e) {
    case Event::none:
        return os << "none";
    case Event::reset:
        return os << "reset";
    case Event::paused:
        return os << "paused";
    case Event::resumed:
        return os << "resumed";
    case Event::phase_started:
        return os << "phase_started";
    case Event::round_advanced:
        return os << "round_advanced";
    case Event::complete:
        return os << "complete";
    }
    // Reached only by a value that is none of the enumerators. With no default in the switch, a
    // compiler can warn when a new event is not handled.
    return os << "event " << static_cast<int>(e);
}

namespace {

// Each value stands for one call on the trainer; apply() makes the call.
enum class Op { press, step, reset };

// Two rounds of 40 s of work and 20 s of break, unless a step says otherwise.
constexpr IntervalLengths TWO_ROUNDS{40, 20, 2};
// Also handed to a trainer already in round 2, to show that a run past the new count still plays
// its break before it completes.
constexpr IntervalLengths ONE_ROUND{40, 20, 1};
// A break of 0 is skipped entirely: work that runs out at 1029.5 gives round_advanced at once, and
// round 2 ends at 1059.5.
constexpr IntervalLengths NO_BREAKS{30, 0, 3};

// One call with its instant and the event it must return.
struct Step {
    Op op;
    double at; // monotonic seconds; a reset takes the work length alone
    Event want;
    // The trainer is given the lengths with every call, so a case can change them in mid-run. A
    // phase already timed keeps its end: after a step with {50, 5, 2} at 1039.25 the new break
    // ends at 1044.25, and the work begun at 1044 ends at 1094.
    IntervalLengths lengths = TWO_ROUNDS;
};

// What the trainer's getters must report after the last step of a case.
struct State {
    IntervalPhase phase;
    // 0 while idle, counted from 1 in a run, and kept when done. It can exceed the rounds in
    // force: the last case is done in round 2 of 1.
    std::int64_t round;
    // Whole seconds, rounded down: at 1020.5 a phase ending at 1040 has 19.5 s left and reports
    // 19. Idle reports the work length.
    std::int64_t remaining;
    bool running;
    // The end instant on the monotonic clock. A pause leaves it as it was, so 1040 stays while 27
    // s are held, and a resume at 1100 with 30 s held makes it 1130. Completion keeps it too, as
    // does the press that follows; only reset() sets it to 0.
    double end;
    // True only for a work or break phase that is paused, not for the other stopped states, idle
    // and done.
    bool paused_part_way;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    State want;
};

// Makes the one call a step stands for and returns its event, so that a table row can describe a
// whole run.
Event apply(IntervalTrainer& t, const Step& s) {
    switch (s.op) {
    case Op::press:
        return t.toggle(s.at, s.lengths);
    case Op::step:
        return t.advance(s.at, s.lengths);
    case Op::reset:
        // reset() reports no event, so none is returned for it and a reset step must expect none.
        // Its instant and the other two lengths are not used.
        t.reset(s.lengths.work_seconds);
        return Event::none;
    }
    // Not reached for the three operations; it gives the function a result on every path.
    return Event::none;
}

// Short names keep the expected states in the table below on one line.
constexpr auto W = IntervalPhase::work;
constexpr auto B = IntervalPhase::break_;

// Pins the trainer's rules down without an app or a clock, since each call is told the time. A
// phase is over once less than one whole second is left: with an end at 1040, a step at 1039 still
// reports 1, while one at 1039.25 starts the break. The next phase is timed from the step and not
// from the old end, so that break ends at 1059.25, and a step as late as 1600 moves on by one
// phase only.
TEST(IntervalTrainer, PressesStepsAndResetsLeaveTheirState) {
    // Each case opens with a reset, which gives the new trainer its work length. Steps are in time
    // order apart from resets, whose instant is ignored.
    const Case cases[] = {
        {"idle with the work length",
         {{Op::reset, 0, Event::none}},
         {IntervalPhase::idle, 0, 40, false, 0, false}},
        {"a step while idle does nothing",
         {{Op::reset, 0, Event::none}, {Op::step, 5000, Event::none}},
         {IntervalPhase::idle, 0, 40, false, 0, false}},
        {"a press starts round 1's work",
         {{Op::reset, 0, Event::none}, {Op::press, 1000, Event::phase_started}},
         {W, 1, 40, true, 1040, false}},
        {"a step with time left keeps the whole seconds",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1020.5, Event::none}},
         {W, 1, 19, true, 1040, false}},
        {"a pause keeps the whole seconds left",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::press, 1012.7, Event::paused}},
         {W, 1, 27, false, 1040, true}},
        {"a resume runs what it held from now, with no phase start",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::press, 1010, Event::paused},
          {Op::press, 1100, Event::resumed}},
         {W, 1, 30, true, 1130, false}},
        {"a paused phase does not step",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::press, 1010, Event::paused},
          {Op::step, 2000, Event::none}},
         {W, 1, 30, false, 1040, true}},
        {"a whole second left is not the end",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1039, Event::none}},
         {W, 1, 1, true, 1040, false}},
        {"work ends with less than a whole second left and the break follows",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1039.25, Event::phase_started}},
         {B, 1, 20, true, 1059.25, false}},
        {"paused in the break",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1039.25, Event::phase_started},
          {Op::press, 1050, Event::paused}},
         {B, 1, 9, false, 1059.25, true}},
        {"the break ends and the next round's work begins",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1039.25, Event::phase_started},
          {Op::step, 1058.5, Event::round_advanced}},
         {W, 2, 40, true, 1098.5, false}},
        {"without a break, work follows work",
         {{Op::reset, 0, Event::none, NO_BREAKS},
          {Op::press, 1000, Event::phase_started, NO_BREAKS},
          {Op::step, 1029.5, Event::round_advanced, NO_BREAKS}},
         {W, 2, 30, true, 1059.5, false}},
        {"the last round's break ends: done",
         {{Op::reset, 0, Event::none, ONE_ROUND},
          {Op::press, 1000, Event::phase_started, ONE_ROUND},
          {Op::step, 1039.5, Event::phase_started, ONE_ROUND},
          {Op::step, 1059, Event::complete, ONE_ROUND}},
         {IntervalPhase::done, 1, 0, false, 1059.5, false}},
        {"the last round's work ends without a break: done",
         {{Op::reset, 0, Event::none, NO_BREAKS},
          {Op::press, 1000, Event::phase_started, NO_BREAKS},
          {Op::step, 1029.5, Event::round_advanced, NO_BREAKS},
          {Op::step, 1059, Event::round_advanced, NO_BREAKS},
          {Op::step, 1088.5, Event::complete, NO_BREAKS},
          {Op::step, 5000, Event::none, NO_BREAKS}},
         {IntervalPhase::done, 3, 0, false, 1089, false}},
        {"a press once done resets to idle, the end instant untouched",
         {{Op::reset, 0, Event::none, ONE_ROUND},
          {Op::press, 1000, Event::phase_started, ONE_ROUND},
          {Op::step, 1039.5, Event::phase_started, ONE_ROUND},
          {Op::step, 1059, Event::complete, ONE_ROUND},
          {Op::press, 1100, Event::reset, ONE_ROUND}},
         {IntervalPhase::idle, 0, 40, false, 1059.5, false}},
        {"after done and a reset, a press starts round 1 again",
         {{Op::reset, 0, Event::none, ONE_ROUND},
          {Op::press, 1000, Event::phase_started, ONE_ROUND},
          {Op::step, 1039.5, Event::phase_started, ONE_ROUND},
          {Op::step, 1059, Event::complete, ONE_ROUND},
          {Op::press, 1100, Event::reset, ONE_ROUND},
          {Op::press, 1200, Event::phase_started, ONE_ROUND}},
         {W, 1, 40, true, 1240, false}},
        {"a pause with less than a second left holds 0, and the phase ends at the next step",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::press, 1039.5, Event::paused},
          {Op::press, 1045, Event::resumed},
          {Op::step, 1045.03, Event::phase_started}},
         {B, 1, 20, true, 1065.03, false}},
        {"a late step changes one phase, timing the next from now",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1600, Event::phase_started}},
         {B, 1, 20, true, 1620, false}},
        {"a reset stops a run and clears the end instant",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1039.25, Event::phase_started},
          {Op::reset, 0, Event::none, {25, 5, 4}}},
         {IntervalPhase::idle, 0, 25, false, 0, false}},
        {"new lengths apply from the next phase",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1039.25, Event::phase_started, {50, 5, 2}},
          {Op::step, 1044, Event::round_advanced, {50, 5, 2}}},
         {W, 2, 50, true, 1094, false}},
        {"fewer rounds set mid-run end the run at the round's end",
         {{Op::reset, 0, Event::none},
          {Op::press, 1000, Event::phase_started},
          {Op::step, 1039.25, Event::phase_started},
          {Op::step, 1058.5, Event::round_advanced},
          {Op::step, 1097.75, Event::phase_started, ONE_ROUND},
          {Op::step, 1117, Event::complete, ONE_ROUND}},
         {IntervalPhase::done, 2, 0, false, 1117.75, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new trainer for each case, so no state carries over and the cases can be reordered.
        IntervalTrainer t;
        // A wrong event does not stop the case, so later steps may fail because of it; the first
        // index reported is the one to look at.
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(apply(t, c.steps[i]), c.steps[i].want) << "step " << i;
        // Only the final state is compared. To check a state in the middle of a run, add a case
        // that stops there, as the table does for the pause within the break.
        EXPECT_EQ(t.phase(), c.want.phase);
        EXPECT_EQ(t.current_round(), c.want.round);
        EXPECT_EQ(t.remaining_seconds(), c.want.remaining);
        EXPECT_EQ(t.running(), c.want.running);
        // Allows for the last bits of rounding, as sums such as 1045.03 + 20 are not exact in a
        // double.
        EXPECT_DOUBLE_EQ(t.end_timestamp(), c.want.end);
        EXPECT_EQ(t.paused_part_way(), c.want.paused_part_way);
    }
}

} // namespace
