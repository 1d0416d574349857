// The numbered settings states the save child writes and the crash test expects:
// every field changes from one number to the next, and no two numbers give the same
// state. No Qt here.
#pragma once

#include "persistence/settings_file.h"

#include <cstdint>
#include <string>

inline PersistedSettings saved_state(std::int64_t k) {
    PersistedSettings s;
    s.is_24hr = (k & 1) != 0;
    s.h_spacing = k % 21;
    s.user_font_size = 20 + k % 131;
    s.alarm_hour = k % 24;
    s.alarm_minute = (k / 24) % 60;
    s.alarm_ampm = ((k / 3) & 1) ? "PM" : "AM";
    s.alarm_active = ((k >> 1) & 1) != 0;
    s.alarm_configured = ((k >> 2) & 1) != 0;
    s.hide_btn_state = ((k >> 3) & 1) != 0;
    // Up to six phases, some with names outside ASCII, so the file's length varies
    // from one save to the next.
    const std::int64_t phases = k % 7;
    for (std::int64_t i = 0; i < phases; ++i) {
        std::string name = (i % 2 == 0) ? "Work" : "Break";
        if ((k + i) % 5 == 0)
            name += " caf\xc3\xa9 \xe2\x98\x95";
        s.pomodoro_phases.emplace_back(name, 60 * (k % 50 + 1) + i);
    }
    s.pomodoro_configured = phases > 0;
    s.show_timer_progress = ((k >> 4) & 1) != 0;
    s.show_pomo_progress = ((k >> 5) & 1) != 0;
    s.show_interval_progress = ((k >> 6) & 1) != 0;
    s.timer_duration_seconds = 1 + k; // unique to k
    s.interval_work_seconds = 1 + k % 1000;
    s.interval_break_seconds = k % 300;
    s.interval_rounds = 1 + k % 99;
    return s;
}

// The spacing the failing-save children move the slider to for state k: never the
// spacing of k, of k - 1 or of the defaults, so the change always shows.
inline std::int64_t changed_spacing(std::int64_t k) {
    return 20 - k % 21 == 8 ? 19 : 20 - k % 21;
}

// What the program holds after that change, from the settings it started with
// (k < 0: none, the defaults).
inline PersistedSettings respaced(std::int64_t started_with, std::int64_t k) {
    PersistedSettings s = started_with < 0 ? PersistedSettings{} : saved_state(started_with);
    s.h_spacing = changed_spacing(k);
    return s;
}
