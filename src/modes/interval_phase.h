// Where the interval trainer stands, and the phases' names. No Qt here.
#pragma once

#include <optional>
#include <string_view>

// Idle before a run, a work or break phase of a round, done after the last round.
// `break` is a keyword, hence the underscore.
enum class IntervalPhase { idle, work, break_, done };

// "idle", "work", "break", "done": the lower-case name the status line is made from.
std::string_view interval_phase_name(IntervalPhase p);

// The phase of that exact name; none for any other text.
std::optional<IntervalPhase> interval_phase_from_name(std::string_view name);
