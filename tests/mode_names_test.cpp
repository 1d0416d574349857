// The modes' and interval phases' names, both ways.
#include "harness/mode_printing.h"
#include "modes/interval_phase.h"
#include "modes/mode.h"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace {

// Checks that the conversions between enum values and text agree in both directions, for the modes
// and for the interval phases. Each table row pairs a value with its name and is run from value to
// name and back, while lists of near misses must all give nullopt. The tests share no state and
// open no window.
TEST(ModeNames, EachModeHasItsNameAndItsPlaceOnTheBar) {
    struct Case {
        Mode mode;
        std::string_view name;
        int index;
    } cases[] = {
        {Mode::clock, "clock", 0},         {Mode::timer, "timer", 1},
        {Mode::stopwatch, "stopwatch", 2}, {Mode::alarm, "alarm", 3},
        {Mode::pomodoro, "pomodoro", 4},   {Mode::interval, "interval", 5},
    };
    // Ties the table to ALL_MODES: a mode added there without a row here fails before the rows
    // run.
    ASSERT_EQ(std::size(cases), ALL_MODES.size());
    for (const auto& c : cases) {
        EXPECT_EQ(mode_name(c.mode), c.name);
        EXPECT_EQ(mode_from_name(c.name), c.mode) << c.name;
        EXPECT_EQ(mode_index(c.mode), c.index) << c.name;
        EXPECT_EQ(ALL_MODES[static_cast<std::size_t>(c.index)], c.mode) << c.name;
    }
}

TEST(ModeNames, OnlyTheExactNameNamesAMode) {
    for (std::string_view text :
         {"", "Clock", "TIMER", " alarm", "pomodoro ", "stopwatches", "inter", "idle", "break"})
        EXPECT_EQ(mode_from_name(text), std::nullopt) << '"' << text << '"';
}

TEST(IntervalPhaseNames, EachPhaseHasItsName) {
    struct Case {
        IntervalPhase phase;
        std::string_view name;
    } cases[] = {
        {IntervalPhase::idle, "idle"},
        {IntervalPhase::work, "work"},
        {IntervalPhase::break_, "break"},
        {IntervalPhase::done, "done"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(interval_phase_name(c.phase), c.name);
        EXPECT_EQ(interval_phase_from_name(c.name), c.phase) << c.name;
    }
}

TEST(IntervalPhaseNames, OnlyTheExactNameNamesAPhase) {
    // "break_" is the enumerator's spelling, not the name, and "clock" names a mode, so neither is
    // a phase.
    for (std::string_view text : {"", "Idle", "WORK", "break_", " done", "done ", "rest", "clock"})
        EXPECT_EQ(interval_phase_from_name(text), std::nullopt) << '"' << text << '"';
}

} // namespace
