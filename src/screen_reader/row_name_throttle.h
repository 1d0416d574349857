// When the digit row's accessible name follows its text: at each change of the text, but
// at most once a second while the text changes faster than anyone could listen (a
// running stopwatch), the name catching up at the first render after. No Qt here.
#pragma once

#include <optional>

class RowNameThrottle {
  public:
    // Asked at every render; true when the row is to be renamed now, which is then
    // taken as done.
    bool rename_now(bool text_changed, bool fast_changing, double now);

  private:
    bool _stale = false; // the name lags the shown text
    std::optional<double> _renamed_at;
};
