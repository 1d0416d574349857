// The monotonic clock on Linux: CLOCK_BOOTTIME counts through suspend, CLOCK_MONOTONIC
// does not.
#include "seams/time_source.h"

#include <time.h>

double monotonic_seconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0 && clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
