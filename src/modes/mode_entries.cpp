// Numbers typed into the mode sections, checked and limited.
#include "modes/mode_entries.h"

#include <cinttypes>
#include <cstdio>

namespace {
// Turns typed numbers into settings in two ways: a countdown length out of range comes back as
// nothing, while an alarm field is moved to its nearest allowed value. The length functions share
// this range check, which accepts zero and the maximum itself.
bool within(std::int64_t v) {
    return v >= 0 && v <= MAX_COUNTDOWN_SECONDS;
}
} // namespace

std::optional<std::int64_t> timer_total_seconds(std::int64_t hours, std::int64_t minutes,
                                                std::int64_t seconds) {
    // Each part is checked before it is multiplied, so nothing here can overflow.
    if (!within(hours) || !within(minutes) || !within(seconds))
        return std::nullopt;
    // The quotients round down: 277777777777 hours pass, one more is refused.
    if (hours > MAX_COUNTDOWN_SECONDS / 3600 || minutes > MAX_COUNTDOWN_SECONDS / 60)
        return std::nullopt;
    const std::int64_t total = hours * 3600 + minutes * 60 + seconds; // < 3 * MAX
    // Parts that fit singly can still sum past the limit, such as the maximum in seconds plus one
    // minute.
    if (!within(total))
        return std::nullopt;
    return total;
}

std::optional<std::int64_t> minutes_to_seconds(std::int64_t minutes) {
    if (!within(minutes) || minutes > MAX_COUNTDOWN_SECONDS / 60)
        return std::nullopt;
    return minutes * 60;
}

std::optional<std::int64_t> bounded_seconds(std::int64_t seconds) {
    if (!within(seconds))
        return std::nullopt;
    return seconds;
}

std::int64_t clamp_whole(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

std::int64_t alarm_hour_from_entry(std::int64_t typed, bool is_24hr, const std::string& ampm) {
    if (is_24hr)
        return clamp_whole(typed, 0, 23);
    // Limiting comes before the shift: 15 with PM becomes 12 and stays 12, while 0 with AM becomes
    // 1.
    std::int64_t h = clamp_whole(typed, 1, 12);
    if (ampm == "PM" && h < 12)
        h += 12;
    else if (ampm == "AM" && h == 12)
        h = 0;
    return h;
}

std::int64_t alarm_minute_from_entry(std::int64_t typed) {
    return clamp_whole(typed, 0, 59);
}

std::string alarm_hour_prefill(std::int64_t alarm_hour, bool is_24hr) {
    std::int64_t h = alarm_hour;
    if (!is_24hr) {
        // The remainder keeps the sign, so -1 gives -1, then 11 after adding 12; 13 gives 1.
        h = (h % 12 + 12) % 12; // a hand-edited file may hold a negative hour
        if (h == 0)
            h = 12;
    }
    // Fits any 64-bit value: sign, 19 digits and terminator take 21 bytes.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02" PRId64, h);
    return buf;
}
