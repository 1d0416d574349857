// The settings file's content: the 18 stored fields and their JSON layout. No Qt here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr const char* CONFIG_FILE = "kelo_config.json";

// A pomodoro phase: its name and its length in whole seconds.
using PomodoroPhase = std::pair<std::string, std::int64_t>;

// The stored fields, with their defaults. ClockApp inherits them, so the
// application object's fields and the file's keys are one list.
struct PersistedSettings {
    bool is_24hr = false;
    std::int64_t h_spacing = 8;
    std::int64_t user_font_size = 72;
    std::int64_t alarm_hour = 0;
    std::int64_t alarm_minute = 0;
    std::string alarm_ampm = "AM";
    bool alarm_active = false;
    bool alarm_configured = false;
    bool hide_btn_state = false;
    std::vector<PomodoroPhase> pomodoro_phases;
    bool pomodoro_configured = false;
    bool show_timer_progress = true;
    bool show_pomo_progress = true;
    bool show_interval_progress = true;
    std::int64_t timer_duration_seconds = 300;
    std::int64_t interval_work_seconds = 40;
    std::int64_t interval_break_seconds = 20;
    std::int64_t interval_rounds = 8;

    bool operator==(const PersistedSettings&) const = default;
};

// The file's whole-number members, by key.
inline constexpr std::array<std::pair<const char*, std::int64_t PersistedSettings::*>, 8>
    INTEGER_MEMBERS = {{
        {"h_spacing", &PersistedSettings::h_spacing},
        {"user_font_size", &PersistedSettings::user_font_size},
        {"alarm_hour", &PersistedSettings::alarm_hour},
        {"alarm_minute", &PersistedSettings::alarm_minute},
        {"timer_duration_seconds", &PersistedSettings::timer_duration_seconds},
        {"interval_work_seconds", &PersistedSettings::interval_work_seconds},
        {"interval_break_seconds", &PersistedSettings::interval_break_seconds},
        {"interval_rounds", &PersistedSettings::interval_rounds},
    }};

// Files larger than this are not read: no settings file of ours comes near it.
inline constexpr std::size_t MAX_CONFIG_BYTES = 16u * 1024u * 1024u;

// Takes every well-typed member of a settings document onto s. A document that is not
// a JSON object changes nothing; a member of the wrong type leaves its field alone.
// Returns false when the bytes were not a JSON object.
bool apply_settings_json(std::string_view bytes, PersistedSettings& s);

// The file's text: 18 members in order, four-space indent, pure ASCII with lower-case
// \u escapes, "\n" line ends, no line break after the closing brace.
std::string settings_to_json(const PersistedSettings& s);
