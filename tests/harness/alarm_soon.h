// Settings with the alarm saved for the minute a reading falls in, so that a program
// started on them rings at its first tick; in the minute's last second, for the next
// minute, which comes before the one after could. For the process-level tests and the
// benchmarks, which run the real clock. No Qt here.
#pragma once

#include "persistence/settings_file.h"
#include "seams/time_source.h"

inline PersistedSettings alarm_ringing_soon(const LocalDateTime& reading) {
    const int ahead = reading.second >= 59 ? 1 : 0;
    PersistedSettings s;
    s.alarm_hour = (reading.hour + (reading.minute + ahead) / 60) % 24;
    s.alarm_minute = (reading.minute + ahead) % 60;
    s.alarm_active = true;
    s.alarm_configured = true;
    return s;
}
