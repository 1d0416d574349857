// Starting a cue's background thread.
#pragma once

#include <functional>
#include <memory>

class ToneGenerator;

class CueThreads {
  public:
    virtual ~CueThreads() = default;
    // Runs body on a thread of its own that nobody joins; false when none could start.
    virtual bool start(std::function<void()> body) = 0;
};

// Starts a cue's body unless its tone generator cannot take a tone now (none at all, no
// device, or a device that has stopped taking data): such a cue is dropped.
bool start_cue(CueThreads& threads, const std::shared_ptr<ToneGenerator>& tones,
               std::function<void()> body);

class DetachedCueThreads final : public CueThreads {
  public:
    bool start(std::function<void()> body) override;
};
