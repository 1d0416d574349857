// The stopwatch part on its own: starts, pauses and the time gathered, at given instants.
#include "modes/stopwatch.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

enum class Op { toggle, start, pause };

struct Step {
    Op op;
    double at; // monotonic seconds
};

// The steps run in order on a fresh stopwatch, then elapsed is read at probe. While it runs the
// answer depends on probe; once stopped it must not, so some probes lie before the steps, such as
// 0.0 after a pause at 361000.0.
struct Case {
    const char* what;
    std::vector<Step> steps;
    double probe; // the instant asked after the steps
    bool running;
    double elapsed;
    bool paused_part_way;
};

// Passes the step's own instant on, so the stopwatch reads no clock here and the expected sums are
// exact to work out by hand.
void apply(Stopwatch& sw, const Step& s) {
    switch (s.op) {
    case Op::toggle:
        sw.toggle(s.at);
        break;
    case Op::start:
        sw.start(s.at);
        break;
    case Op::pause:
        sw.pause(s.at);
        break;
    }
}

TEST(Stopwatch, StartsPausesAndKeepsTheExactTime) {
    const Case cases[] = {
        {"never started", {}, 5000.0, false, 0.0, false},
        {"running", {{Op::start, 1000.0}}, 1001.25, true, 1.25, false},
        {"paused after 1.25 s",
         {{Op::start, 1000.0}, {Op::pause, 1001.25}},
         9999.0,
         false,
         1.25,
         true},
        {"paused, resumed, paused again: 1.25 + 2.5",
         {{Op::toggle, 1000.0},
          {Op::toggle, 1001.25},
          {Op::toggle, 1008.25},
          {Op::toggle, 1010.75}},
         2000.0,
         false,
         3.75,
         true},
        {"resumed: goes on from what it held",
         {{Op::start, 1000.0}, {Op::pause, 1002.0}, {Op::start, 1100.0}},
         1100.5,
         true,
         2.5,
         false},
        {"a second start keeps the first instant",
         {{Op::start, 1000.0}, {Op::start, 1002.0}},
         1003.0,
         true,
         3.0,
         false},
        {"a pause while stopped keeps what it held",
         {{Op::start, 1000.0}, {Op::pause, 1001.0}, {Op::pause, 1005.0}},
         1010.0,
         false,
         1.0,
         true},
        {"paused at the instant it started: nothing gathered",
         {{Op::start, 1000.0}, {Op::pause, 1000.0}},
         1001.0,
         false,
         0.0,
         false},
        {"a pause alone does nothing", {{Op::pause, 1000.0}}, 1001.0, false, 0.0, false},
        {"one hundred hours",
         {{Op::start, 1000.0}, {Op::pause, 361000.0}},
         0.0,
         false,
         360000.0,
         true},
        {"after a long uptime the fraction stays",
         {{Op::start, 1e9}, {Op::pause, 1e9 + 0.3}},
         0.0,
         false,
         0.3,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stopwatch sw;
        for (const Step& s : c.steps)
            apply(sw, s);
        EXPECT_EQ(sw.running(), c.running);
        // The tolerance is needed near 1e9, where neighbouring doubles lie about 1.2e-7 apart: 1e9
        // + 0.3 less 1e9 is not exactly 0.3.
        EXPECT_NEAR(sw.elapsed_at(c.probe), c.elapsed, 1e-6);
        // Part way needs both a stopped watch and some time gathered: a pause at the starting
        // instant leaves 0.0 and expects false.
        EXPECT_EQ(sw.paused_part_way(), c.paused_part_way);
    }
}

TEST(Stopwatch, RunningTimeFollowsTheInstantAsked) {
    Stopwatch sw;
    sw.start(1000.0);
    for (const double t : {1000.0, 1000.03, 1001.0, 1060.0, 4600.0})
        EXPECT_DOUBLE_EQ(sw.elapsed_at(t), t - 1000.0) << t;
    sw.pause(1010.0);
    // 1000.0 lies before the pause at 1010.0, and the reading must still be the 10 s held, neither
    // 0 nor negative.
    for (const double t : {1010.0, 1000.0, 5000.0}) // stopped: whatever the instant
        EXPECT_DOUBLE_EQ(sw.elapsed_at(t), 10.0) << t;
}

// The 10,000 runs of 1.25 s make 12,500 s. Both 1.25 and 0.75 are exact in binary, so t itself
// gathers no rounding error and a difference could come only from the stopwatch's own sum.
TEST(Stopwatch, ManyRunsAddUpWithoutDrift) {
    Stopwatch sw;
    double t = 1000.0;
    for (int i = 0; i < 10'000; ++i) {
        sw.toggle(t);
        t += 1.25; // running
        sw.toggle(t);
        t += 0.75; // stopped: not counted
    }
    EXPECT_FALSE(sw.running());
    EXPECT_NEAR(sw.elapsed_at(t), 12'500.0, 1e-6);
}

} // namespace
