// PressDebounce on plain instants: the 0.2 s gap, its rounding slack, refusals keep the
// last accepted press.
#include "clock_app/press_debounce.h"

#include <gtest/gtest.h>

TEST(PressDebounce, PressesCountOnlyFromTwoTenthsAfterTheLastAcceptedOne) {
    const double base = 1.7e9; // far from zero, where 0.2 is not exact
    struct Step {
        double at;
        bool accepted;
        double last_after;
    } steps[] = {
        {base, true, base},
        {base + 0.1, false, base},                // too soon
        {base + 0.19, false, base},               // a refusal does not move the mark
        {base + 0.2, true, base + 0.2},           // exactly 0.2 s, whatever the rounding
        {base + 0.399995, true, base + 0.399995}, // within the slack of 0.2 s
        {base + 0.5, false, base + 0.399995},
    };
    PressDebounce d;
    EXPECT_EQ(d.last_accepted(), 0.0);
    for (const Step& s : steps) {
        EXPECT_EQ(d.accept(s.at), s.accepted) << s.at - base;
        EXPECT_EQ(d.last_accepted(), s.last_after) << s.at - base;
    }
}
