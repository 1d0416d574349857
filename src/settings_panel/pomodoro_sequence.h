// Pomodoro sequences: the templates and reading a custom list of minutes. No Qt here.
#pragma once

#include "persistence/settings_file.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct PomodoroTemplate {
    const char* label;
    std::int64_t work_seconds;
    std::int64_t break_seconds;
};

inline constexpr std::array<PomodoroTemplate, 5> POMODORO_TEMPLATES{{
    {"25/5", 1500, 300},
    {"50/10", 3000, 600},
    {"15/3", 900, 180},
    {"60/10", 3600, 600},
    {"10/50", 600, 3000},
}};

// Work, Break, Work... for the given lengths in seconds, in order.
std::vector<PomodoroPhase> alternate_phases(const std::vector<std::int64_t>& seconds);

// The phases of a custom text (UTF-8): split at commas, each piece trimmed; a piece of
// decimal digits only (of any script) is a number of minutes, every other piece is
// dropped. Nothing when no piece is kept, or when a kept number is too large to
// become a countdown length.
std::optional<std::vector<PomodoroPhase>> parse_pomodoro_sequence(const std::string& text);
