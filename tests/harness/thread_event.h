// A flag one thread sets and another waits for, with a generous limit: tests wait for
// real threads to get somewhere, never for a measured time. No Qt here.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

inline constexpr auto THREAD_TIMEOUT = std::chrono::seconds(60);

class ThreadEvent {
  public:
    void set() {
        {
            std::lock_guard lock(_m);
            _set = true;
        }
        _cv.notify_all();
    }
    // False when the limit ran out first.
    bool wait() {
        std::unique_lock lock(_m);
        return _cv.wait_for(lock, THREAD_TIMEOUT, [&] { return _set; });
    }
    bool is_set() const {
        std::lock_guard lock(_m);
        return _set;
    }

  private:
    mutable std::mutex _m;
    std::condition_variable _cv;
    bool _set = false;
};
