// When the digit row's accessible name follows its text: at each change of the text, but
// at most once a second while the text changes faster than anyone could listen (a
// running stopwatch), the name catching up at the first render after. No Qt here.
#pragma once

#include <optional>

class RowNameThrottle {
  public:
    // Asked at every render; true when the row is to be renamed now, which is then
    // taken as done. now() gives the monotonic instant; it is read only when the row's
    // name has something to catch up on, not at every render.
    template <typename Now> bool rename_now(bool text_changed, bool fast_changing, Now now) {
        if (!text_changed && !_stale)
            return false;
        return catch_up(fast_changing, now());
    }

  private:
    bool catch_up(bool fast_changing, double now);

    bool _stale = false; // the name lags the shown text
    std::optional<double> _renamed_at;
};
