// Tones on an ALSA PCM: a sine wave per tone, drained before play() returns.
#pragma once

#include "sound/tone_generator.h"

#include <memory>
#include <string>

class AlsaToneGenerator final : public ToneGenerator {
  public:
    static constexpr unsigned SAMPLE_RATE = 48000;
    static constexpr int FADE_MS = 5; // each end of a tone ramps, so it does not click
    static constexpr short PEAK = 8000;

    // Probes the PCM once on a thread of its own; alsa-lib's own messages are silenced.
    explicit AlsaToneGenerator(std::string pcm_name = "default");
    ~AlsaToneGenerator() override;

    bool play(int hz, int ms) override;
    void wait(double seconds) override;
    // False once the probe found no PCM that opens; true while it is still running.
    bool available() const override;
    void idle() override;

    // Waits up to timeout_seconds for the probe; true when it has ended.
    bool wait_for_probe(double timeout_seconds) const;

    struct Device;

  private:
    std::shared_ptr<Device> _device;
};
