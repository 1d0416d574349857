// The interval phases' names, both ways.
#include "modes/interval_phase.h"

#include <array>
#include <utility>

namespace {
// One table serves both directions of the lookup, so a phase and its name cannot disagree; a new
// phase needs a row here.
constexpr std::array<std::pair<IntervalPhase, std::string_view>, 4> NAMES{{
    {IntervalPhase::idle, "idle"},
    {IntervalPhase::work, "work"},
    {IntervalPhase::break_, "break"},
    {IntervalPhase::done, "done"},
}};
} // namespace

std::string_view interval_phase_name(IntervalPhase p) {
    for (const auto& [phase, name] : NAMES)
        if (phase == p)
            return name;
    // Reached only by a value with no row, which gets an empty name.
    return {};
}

std::optional<IntervalPhase> interval_phase_from_name(std::string_view name) {
    for (const auto& [phase, text] : NAMES)
        if (text == name)
            return phase;
    return std::nullopt;
}
