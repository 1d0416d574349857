// The monotonic clock on Windows: the tick count, which counts through sleep and
// hibernation (the unbiased interrupt time leaves them out).
#include "seams/time_source.h"

extern "C" __declspec(dllimport) unsigned long long __stdcall GetTickCount64();

double monotonic_seconds() {
    return static_cast<double>(GetTickCount64()) / 1000.0;
}
