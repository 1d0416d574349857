// The status line's texts.
#include "clock_app/status_text.h"

#include <cctype>

namespace {
// Turns the mode and its run state into the upper-case status line. Pomodoro and interval add
// their phase and a position such as (2/4); alarm and pomodoro say when they are not configured.
// The cast below matters because toupper is undefined for negative char values.
std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

std::string pomodoro_status_text(const std::vector<PomodoroPhase>& phases, std::int64_t index) {
    if (phases.empty())
        return "POMODORO: UNCONFIGURED";
    const auto n = static_cast<std::int64_t>(phases.size());
    // Wraps any index into the sequence, negative ones too: with 4 phases, 5 gives 1, shown as
    // 2/4, and -1 gives 3, shown as 4/4.
    const std::int64_t i = ((index % n) + n) % n;
    return "POMODORO: " + upper(phases[static_cast<std::size_t>(i)].first) + " (" +
           std::to_string(i + 1) + "/" + std::to_string(n) + ")";
}

std::string status_text(const StatusInputs& in) {
    if (in.mode == "pomodoro") {
        // A sequence marked configured but empty (a hand-edited file) counts as unset.
        if (!in.pomodoro_configured || in.pomodoro_phases.empty())
            return "POMODORO: UNCONFIGURED";
        return pomodoro_status_text(in.pomodoro_phases, in.pomodoro_phase_index);
    }
    if (in.mode == "alarm")
        return in.alarm_configured ? "ALARM" : "ALARM: UNCONFIGURED";
    if (in.mode == "interval") {
        if (in.interval_phase == "idle")
            return "INTERVAL: READY";
        if (in.interval_phase == "done")
            return "INTERVAL: COMPLETE";
        return "INTERVAL: " + upper(in.interval_phase) + " (" +
               std::to_string(in.interval_current_round) + "/" +
               std::to_string(in.interval_rounds) + ")";
    }
    // Modes without a branch above show just their name, so "timer" becomes "TIMER".
    return upper(in.mode);
}
