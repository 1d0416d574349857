// The texts the modes show. No Qt here.
#pragma once

#include "seams/time_source.h"

#include <cstdint>
#include <string>

// "07:05:09 PM" in 12-hour form, "19:05:09" in 24-hour form.
std::string clock_text(const LocalDateTime& t, bool is_24hr);

// "00:01:05.37": centiseconds truncated; hours take more digits from 100 on. A negative
// elapsed time, which the monotonic clock never gives, reads as zero.
std::string stopwatch_text(double elapsed);

// "01:31:15": always hours, minutes and seconds (the timer).
std::string hms_text(std::int64_t seconds);

// "25:00", or "01:30:00" once there are hours (pomodoro and interval phases).
std::string countdown_text(std::int64_t seconds);

// The alarm mode's text: "SET ALARM", "19:05:00" or "07:05:00 PM".
std::string alarm_text(bool configured, std::int64_t hour, std::int64_t minute, bool is_24hr);

// Whole seconds left until end, truncated toward zero, saturated to 64 bits.
std::int64_t whole_seconds_left(double end_timestamp, double now);
