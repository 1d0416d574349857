// RowNameThrottle on plain instants: every change renames, a fast-changing row at most
// once a second, and a lagging name catches up at the next render.
#include "screen_reader/row_name_throttle.h"

#include <gtest/gtest.h>

TEST(RowNameThrottle, RenamesOnChangesAndAtMostOnceASecondWhileFast) {
    struct Step {
        double at;
        bool changed, fast;
        bool renamed;
    } steps[] = {
        {0.0, false, false, false}, // nothing new
        {0.1, true, false, true},   // a change renames
        {0.2, true, false, true},   // however soon, while not fast
        {0.3, true, true, false},   // fast: within a second of the last rename
        {1.1, false, true, false},  // lagging, still within the second
        {1.25, false, true, true},  // a second on: catches up with no new change
        {1.3, false, true, false},  // caught up: nothing to do
        {1.5, true, true, false},
        {1.6, false, false, true}, // no longer fast: the lag is made good at once
    };
    RowNameThrottle throttle;
    for (const Step& s : steps)
        EXPECT_EQ(throttle.rename_now(s.changed, s.fast, [&] { return s.at; }), s.renamed)
            << "at " << s.at;
}
