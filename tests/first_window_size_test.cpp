// The first window opens at 850x500 where that fits, else at the largest size that does.
#include "desktop/first_window_size.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstWindowSize, LimitedToTheAvailableAreaOnlyWhereLarger) {
    struct Case {
        QSize available;
        QSize opens;
    } cases[] = {
        {{1920, 1040}, {850, 500}}, // fits: as always
        {{850, 500}, {850, 500}},   // exactly
        {{640, 400}, {640, 400}},   // 2560x1600 at factor 4
        {{768, 412}, {768, 412}},   // 1920x1080 at 250 %, less a panel
        {{1000, 380}, {850, 380}},  // only too low
        {{700, 900}, {700, 500}},   // only too narrow
        {{0, 0}, {850, 500}},       // no screen known
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_window_size({850, 500}, c.available), c.opens)
            << c.available.width() << "x" << c.available.height();
}

} // namespace
