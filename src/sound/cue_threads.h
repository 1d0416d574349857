// Starting a cue's background thread.
#pragma once

#include <functional>

class CueThreads {
  public:
    virtual ~CueThreads() = default;
    // Runs body on a thread of its own that nobody joins; false when none could start.
    virtual bool start(std::function<void()> body) = 0;
};

class DetachedCueThreads final : public CueThreads {
  public:
    bool start(std::function<void()> body) override;
};
