// The texts the modes show.
#include "modes/time_text.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
constexpr double INT64_LIMIT = 9.2e18; // just inside the int64 range

// Casting a NaN or an out-of-range double to an integer is undefined in C++, so those cases are
// settled before the cast. Truncation goes toward zero: -1.5 gives -1.
std::int64_t truncate_saturated(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= INT64_LIMIT)
        return static_cast<std::int64_t>(INT64_LIMIT);
    if (v <= -INT64_LIMIT)
        return -static_cast<std::int64_t>(INT64_LIMIT);
    return static_cast<std::int64_t>(std::trunc(v));
}
} // namespace

std::string clock_text(const LocalDateTime& t, bool is_24hr) {
    char buf[32];
    if (is_24hr) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    } else {
        // Hours 0 and 12 both leave remainder 0 and show as 12, with AM and PM telling them apart.
        int h12 = t.hour % 12;
        if (h12 == 0)
            h12 = 12;
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s", h12, t.minute, t.second,
                      t.hour < 12 ? "AM" : "PM");
    }
    return buf;
}

std::string stopwatch_text(double elapsed) {
    // Written as a negation so that NaN, which fails every comparison, also becomes zero.
    if (!(elapsed > 0))
        elapsed = 0;
    const std::int64_t whole = truncate_saturated(elapsed);
    int centis = static_cast<int>((elapsed - std::trunc(elapsed)) * 100);
    if (centis > 99)
        centis = 99;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02" PRId64 ":%02d:%02d.%02d", whole / 3600,
                  static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60), centis);
    return buf;
}

std::string hms_text(std::int64_t s) {
    if (s < 0)
        s = 0;
    char buf[48];
    // Hours are not wrapped at 24. For 5475: 5475 / 3600 = 1, 91 % 60 = 31 and 5475 % 60 = 15,
    // giving "01:31:15".
    std::snprintf(buf, sizeof buf, "%02" PRId64 ":%02d:%02d", s / 3600,
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return buf;
}

std::string countdown_text(std::int64_t s) {
    if (s < 0)
        s = 0;
    // 3599 still reads "59:59"; 3600 switches to "01:00:00".
    if (s / 3600 > 0)
        return hms_text(s);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    return buf;
}

std::string alarm_text(bool configured, std::int64_t hour, std::int64_t minute, bool is_24hr) {
    if (!configured)
        return "SET ALARM";
    // Neither number is range-checked here, so the buffer has room for two full 64-bit values.
    char buf[64];
    if (is_24hr) {
        std::snprintf(buf, sizeof buf, "%02" PRId64 ":%02" PRId64 ":00", hour, minute);
    } else {
        std::int64_t h12 = hour % 12;
        if (h12 == 0)
            h12 = 12;
        std::snprintf(buf, sizeof buf, "%02" PRId64 ":%02" PRId64 ":00 %s", h12, minute,
                      hour >= 12 ? "PM" : "AM");
    }
    return buf;
}

// With 0.9 s left this is already 0, and it turns negative only a full second past the end.
std::int64_t whole_seconds_left(double end_timestamp, double now) {
    return truncate_saturated(end_timestamp - now);
}
