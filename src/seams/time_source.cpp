// Wall clock and local time, real and fake.
#include "seams/time_source.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

std::string date_key(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

LocalDateTime local_time_of(double wall_seconds) {
    LocalDateTime out;
    if (!std::isfinite(wall_seconds))
        return out;
    std::time_t secs = static_cast<std::time_t>(std::floor(wall_seconds));
    std::tm tm{};
#ifdef _WIN32
    if (localtime_s(&tm, &secs) != 0)
        return out;
#else
    if (!localtime_r(&secs, &tm))
        return out;
#endif
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    return out;
}

void ZoneFollower::follow(double wall_seconds) const {
    if (!std::isfinite(wall_seconds) || std::fabs(wall_seconds) > 9e15)
        return;
    const auto second = static_cast<long long>(std::floor(wall_seconds));
    long long last = _last_second.load();
    if (second == last || !_last_second.compare_exchange_strong(last, second))
        return;
        // localtime_r keeps the rules it has; tzset looks again: glibc compares TZ with the
        // last value and, with TZ unset, the zone file's device, inode and time of change.
#ifdef _WIN32
    _tzset();
#else
    tzset();
#endif
}

double SystemTimeSource::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemTimeSource::monotonic() const {
    return monotonic_seconds();
}

LocalDateTime SystemTimeSource::local_now() const {
    const double wall = now();
    _zone.follow(wall);
    return local_time_of(wall);
}
