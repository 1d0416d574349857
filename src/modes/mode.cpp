// The modes' names, both ways.
#include "modes/mode.h"

namespace {
// Looked up by position, so the order must match the enum's; swapping two entries would swap those
// modes' names in both directions of the lookup.
constexpr std::array<std::string_view, ALL_MODES.size()> NAMES{"clock", "timer",    "stopwatch",
                                                               "alarm", "pomodoro", "interval"};
} // namespace

std::string_view mode_name(Mode m) {
    return NAMES[static_cast<std::size_t>(mode_index(m))];
}

std::optional<Mode> mode_from_name(std::string_view name) {
    for (Mode m : ALL_MODES)
        if (mode_name(m) == name)
            return m;
    return std::nullopt;
}
