// The status line's text for a mode and its state. No Qt in this header.
#pragma once

#include "modes/interval_phase.h"
#include "modes/mode.h"
#include "persistence/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct StatusInputs {
    Mode mode;
    bool pomodoro_configured;
    const std::vector<PomodoroPhase>& pomodoro_phases;
    std::int64_t pomodoro_phase_index;
    bool alarm_configured;
    IntervalPhase interval_phase;
    std::int64_t interval_current_round;
    std::int64_t interval_rounds;
};

std::string status_text(const StatusInputs& in);

// A phase name of more code points than twice this shows only this many from each
// end, joined by an ellipsis: more than the widest screen can show either side.
inline constexpr std::size_t STATUS_NAME_END_CODE_POINTS = 1024;

// "POMODORO: WORK (1/4)", the name upper-cased by Unicode rules; the index is taken
// modulo the sequence's length.
std::string pomodoro_status_text(const std::vector<PomodoroPhase>& phases, std::int64_t index);
