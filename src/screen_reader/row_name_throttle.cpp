// RowNameThrottle: the once-a-second limit on renaming a fast-changing row.
#include "screen_reader/row_name_throttle.h"

namespace {
constexpr double FAST_RENAME_S = 1.0;
} // namespace

bool RowNameThrottle::catch_up(bool fast_changing, double now) {
    if (fast_changing && _renamed_at && now - *_renamed_at < FAST_RENAME_S) {
        _stale = true;
        return false;
    }
    _stale = false;
    _renamed_at = now;
    return true;
}
