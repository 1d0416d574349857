// Reading and writing the settings document.
#include "persistence/settings_file.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {
using ordered_json = nlohmann::ordered_json;

// Our documents are three levels deep; a deeper one is not ours, and refusing it
// early keeps a hostile file from costing stack or memory.
constexpr int MAX_DEPTH = 64;

bool nesting_within_limit(std::string_view bytes) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : bytes) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH)
                return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

// Whole numbers that fit in 64 bits; true and false are not numbers here.
bool take_int(const ordered_json& v, std::int64_t& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
        return true;
    }
    return false;
}

void take(const ordered_json& doc, const char* key, bool& field) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_boolean())
        field = it->get<bool>();
}

void take(const ordered_json& doc, const char* key, std::int64_t& field) {
    auto it = doc.find(key);
    std::int64_t v;
    if (it != doc.end() && take_int(*it, v))
        field = v;
}

void take(const ordered_json& doc, const char* key, std::string& field) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string())
        field = it->get<std::string>();
}

void take(const ordered_json& doc, const char* key, std::vector<PomodoroPhase>& field) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array())
        return;
    std::vector<PomodoroPhase> phases;
    phases.reserve(it->size());
    for (const auto& p : *it) {
        std::int64_t secs;
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !take_int(p[1], secs))
            return; // one bad phase: the sequence in force stays
        phases.emplace_back(p[0].get<std::string>(), secs);
    }
    field = std::move(phases);
}
} // namespace

bool apply_settings_json(std::string_view bytes, PersistedSettings& s) {
    if (bytes.size() > MAX_CONFIG_BYTES || !nesting_within_limit(bytes))
        return false;
    ordered_json doc = ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return false;
    take(doc, "is_24hr", s.is_24hr);
    take(doc, "h_spacing", s.h_spacing);
    take(doc, "user_font_size", s.user_font_size);
    take(doc, "alarm_hour", s.alarm_hour);
    take(doc, "alarm_minute", s.alarm_minute);
    take(doc, "alarm_ampm", s.alarm_ampm);
    take(doc, "alarm_active", s.alarm_active);
    take(doc, "alarm_configured", s.alarm_configured);
    take(doc, "hide_btn_state", s.hide_btn_state);
    take(doc, "pomodoro_phases", s.pomodoro_phases);
    take(doc, "pomodoro_configured", s.pomodoro_configured);
    take(doc, "show_timer_progress", s.show_timer_progress);
    take(doc, "show_pomo_progress", s.show_pomo_progress);
    take(doc, "show_interval_progress", s.show_interval_progress);
    take(doc, "timer_duration_seconds", s.timer_duration_seconds);
    take(doc, "interval_work_seconds", s.interval_work_seconds);
    take(doc, "interval_break_seconds", s.interval_break_seconds);
    take(doc, "interval_rounds", s.interval_rounds);
    return true;
}

std::string settings_to_json(const PersistedSettings& s) {
    ordered_json doc = ordered_json::object();
    doc["is_24hr"] = s.is_24hr;
    doc["h_spacing"] = s.h_spacing;
    doc["user_font_size"] = s.user_font_size;
    doc["alarm_hour"] = s.alarm_hour;
    doc["alarm_minute"] = s.alarm_minute;
    doc["alarm_ampm"] = s.alarm_ampm;
    doc["alarm_active"] = s.alarm_active;
    doc["alarm_configured"] = s.alarm_configured;
    doc["hide_btn_state"] = s.hide_btn_state;
    ordered_json phases = ordered_json::array();
    for (const auto& [name, secs] : s.pomodoro_phases)
        phases.push_back(ordered_json::array({name, secs}));
    doc["pomodoro_phases"] = std::move(phases);
    doc["pomodoro_configured"] = s.pomodoro_configured;
    doc["show_timer_progress"] = s.show_timer_progress;
    doc["show_pomo_progress"] = s.show_pomo_progress;
    doc["show_interval_progress"] = s.show_interval_progress;
    doc["timer_duration_seconds"] = s.timer_duration_seconds;
    doc["interval_work_seconds"] = s.interval_work_seconds;
    doc["interval_break_seconds"] = s.interval_break_seconds;
    doc["interval_rounds"] = s.interval_rounds;
    // Strings come from a parsed file or from us, so they are valid UTF-8; replace
    // rather than throw should that ever not hold.
    return doc.dump(4, ' ', true, ordered_json::error_handler_t::replace);
}
