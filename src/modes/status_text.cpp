// The status line's texts.
#include "modes/status_text.h"

#include <QString>
#include <cctype>
#include <string_view>

namespace {
std::string upper_ascii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset just past the first n code points of UTF-8 text.
std::size_t after_code_points(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < s.size() && seen < n; ++seen) {
        ++i;
        while (i < s.size() && continuation_byte(s[i]))
            ++i;
    }
    return i;
}

// Byte offset where the last n code points of UTF-8 text begin.
std::size_t before_last_code_points(const std::string& s, std::size_t n) {
    std::size_t i = s.size();
    for (std::size_t seen = 0; i > 0 && seen < n; ++seen) {
        --i;
        while (i > 0 && continuation_byte(s[i]))
            --i;
    }
    return i;
}

QString from_utf8(const std::string& s, std::size_t begin, std::size_t end) {
    return QString::fromUtf8(s.data() + begin, static_cast<qsizetype>(end - begin));
}

// Unicode upper case ("Pausé" gives "PAUSÉ", "ß" gives "SS"). A name wider than any
// screen keeps its two ends around an ellipsis, so the label never lays out megabytes.
std::string upper_name(const std::string& name) {
    const std::size_t head_end = after_code_points(name, STATUS_NAME_END_CODE_POINTS);
    const std::size_t tail_begin = before_last_code_points(name, STATUS_NAME_END_CODE_POINTS);
    QString text;
    if (tail_begin <= head_end)
        text = from_utf8(name, 0, name.size());
    else
        text =
            from_utf8(name, 0, head_end) + QChar(0x2026) + from_utf8(name, tail_begin, name.size());
    return text.toUpper().toStdString();
}
} // namespace

std::string pomodoro_status_text(const std::vector<PomodoroPhase>& phases, std::int64_t index) {
    if (phases.empty())
        return "POMODORO: UNCONFIGURED";
    const auto n = static_cast<std::int64_t>(phases.size());
    const std::int64_t i = ((index % n) + n) % n;
    return "POMODORO: " + upper_name(phases[static_cast<std::size_t>(i)].first) + " (" +
           std::to_string(i + 1) + "/" + std::to_string(n) + ")";
}

std::string status_text(const StatusInputs& in) {
    if (in.mode == Mode::pomodoro) {
        // A sequence marked configured but empty (a hand-edited file) counts as unset.
        if (!in.pomodoro_configured || in.pomodoro_phases.empty())
            return "POMODORO: UNCONFIGURED";
        return pomodoro_status_text(in.pomodoro_phases, in.pomodoro_phase_index);
    }
    if (in.mode == Mode::alarm)
        return in.alarm_configured ? "ALARM" : "ALARM: UNCONFIGURED";
    if (in.mode == Mode::interval) {
        if (in.interval_phase == IntervalPhase::idle)
            return "INTERVAL: READY";
        if (in.interval_phase == IntervalPhase::done)
            return "INTERVAL: COMPLETE";
        return "INTERVAL: " + upper_ascii(interval_phase_name(in.interval_phase)) + " (" +
               std::to_string(in.interval_current_round) + "/" +
               std::to_string(in.interval_rounds) + ")";
    }
    return upper_ascii(mode_name(in.mode));
}
