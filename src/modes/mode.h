// The six modes in the mode bar's order, and their names. No Qt here.
#pragma once

#include <array>
#include <optional>
#include <string_view>

// The order is the mode bar's, left to right: a mode's value is its stop's index.
enum class Mode { clock, timer, stopwatch, alarm, pomodoro, interval };

inline constexpr std::array<Mode, 6> ALL_MODES{Mode::clock, Mode::timer,    Mode::stopwatch,
                                               Mode::alarm, Mode::pomodoro, Mode::interval};

// The mode's place on the bar, 0 to 5.
constexpr int mode_index(Mode m) {
    return static_cast<int>(m);
}

// "clock", "timer", "stopwatch", "alarm", "pomodoro", "interval": the lower-case name
// the shown and spoken texts are made from.
std::string_view mode_name(Mode m);

// The mode of that exact name; none for any other text.
std::optional<Mode> mode_from_name(std::string_view name);
