// Turning the numbers typed into the mode sections into settings. No Qt here.
//
// Countdown lengths are refused past MAX_COUNTDOWN_SECONDS: an end timestamp of now
// plus that still holds whole seconds exactly in a double, and no sum or product on
// the way can overflow. The alarm's fields are limited instead, however large the
// number typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// About 31.7 million years.
inline constexpr std::int64_t MAX_COUNTDOWN_SECONDS = 1'000'000'000'000'000;

// hours * 3600 + minutes * 60 + seconds, or nothing when any part or the total lies
// beyond MAX_COUNTDOWN_SECONDS. Parts are never negative (entries hold digits only).
std::optional<std::int64_t> timer_total_seconds(std::int64_t hours, std::int64_t minutes,
                                                std::int64_t seconds);

// minutes * 60, or nothing past MAX_COUNTDOWN_SECONDS.
std::optional<std::int64_t> minutes_to_seconds(std::int64_t minutes);

// A length typed in seconds, or nothing past MAX_COUNTDOWN_SECONDS.
std::optional<std::int64_t> bounded_seconds(std::int64_t seconds);

std::int64_t clamp_whole(std::int64_t v, std::int64_t lo, std::int64_t hi);

// The alarm hour on the 24-hour clock from the hour typed: limited to 0..23 in 24-hour
// form; in 12-hour form limited to 1..12 first, then PM adds 12 below 12 and AM makes
// 12 into 0.
std::int64_t alarm_hour_from_entry(std::int64_t typed, bool is_24hr, const std::string& ampm);

// The alarm minute from the minute typed: limited to 0..59.
std::int64_t alarm_minute_from_entry(std::int64_t typed);

// The hour the alarm section's hour entry shows: two digits; in 12-hour form the hour
// on the 12-hour dial, 0 shown as 12.
std::string alarm_hour_prefill(std::int64_t alarm_hour, bool is_24hr);
