// The status line's text for a mode and its state. No Qt here.
#pragma once

#include "persistence/settings_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct StatusInputs {
    const std::string& mode;
    bool pomodoro_configured;
    const std::vector<PomodoroPhase>& pomodoro_phases;
    std::int64_t pomodoro_phase_index;
    bool alarm_configured;
    const std::string& interval_phase;
    std::int64_t interval_current_round;
    std::int64_t interval_rounds;
};

std::string status_text(const StatusInputs& in);

// "POMODORO: WORK (1/4)"; the index is taken modulo the sequence's length.
std::string pomodoro_status_text(const std::vector<PomodoroPhase>& phases, std::int64_t index);
