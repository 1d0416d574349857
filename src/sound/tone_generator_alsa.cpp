// The ALSA tone generator: probe, PCM handles, sine tones with faded ends.
#include "sound/alsa_tone_generator.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

namespace {
constexpr unsigned LATENCY_US = 100'000;
constexpr int MAX_TONE_MS = 60'000;

enum class Probe { running, found, none };

// alsa-lib prints its errors to stderr by default; the program reports nothing.
void silent_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa_errors() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&silent_alsa_error); });
}

// Opens without waiting for a busy card, then blocks on writes as a tone must.
snd_pcm_t* open_pcm(const std::string& name) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    if (snd_pcm_nonblock(pcm, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           AlsaToneGenerator::SAMPLE_RATE, 1, LATENCY_US) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

// Sample n of a tone of the given length: the sine, ramped up and down at the ends.
short tone_sample(double hz, std::int64_t n, std::int64_t frames, std::int64_t fade) {
    const double rate = AlsaToneGenerator::SAMPLE_RATE;
    double gain = 1.0;
    const std::int64_t from_end = frames - 1 - n;
    const std::int64_t edge = std::min(n, from_end);
    if (edge < fade)
        gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(edge) / fade);
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate;
    return static_cast<short>(std::lround(AlsaToneGenerator::PEAK * gain * std::sin(phase)));
}

// Writes all frames, recovering from underruns and suspends; false when the PCM broke.
bool write_all(snd_pcm_t* pcm, const short* data, snd_pcm_uframes_t frames) {
    while (frames > 0) {
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, data, frames);
        if (n < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0)
                return false;
            continue;
        }
        data += n;
        frames -= static_cast<snd_pcm_uframes_t>(n);
    }
    return true;
}
} // namespace

// Shared with the probe thread, which may outlive the generator.
struct AlsaToneGenerator::Device {
    explicit Device(std::string n) : name(std::move(n)) {}
    ~Device() { close_idle(); }

    // A handle for one tone: an idle one, or a new one when every handle is in use
    // (cues that overlap each play on their own).
    snd_pcm_t* take() {
        {
            std::lock_guard lock(mutex);
            if (!idle_handles.empty()) {
                snd_pcm_t* pcm = idle_handles.back();
                idle_handles.pop_back();
                return pcm;
            }
        }
        return open_pcm(name);
    }
    void give_back(snd_pcm_t* pcm) {
        std::lock_guard lock(mutex);
        idle_handles.push_back(pcm);
    }
    void close_idle() {
        std::vector<snd_pcm_t*> handles;
        {
            std::lock_guard lock(mutex);
            handles.swap(idle_handles);
        }
        for (snd_pcm_t* pcm : handles)
            snd_pcm_close(pcm);
    }
    void set_probe(Probe p) {
        {
            std::lock_guard lock(mutex);
            probe = p;
        }
        probed.notify_all();
    }

    const std::string name;
    mutable std::mutex mutex;
    mutable std::condition_variable probed;
    std::vector<snd_pcm_t*> idle_handles;
    Probe probe = Probe::running;
    std::atomic<bool> no_device = false;
};

AlsaToneGenerator::AlsaToneGenerator(std::string pcm_name)
    : _device(std::make_shared<Device>(std::move(pcm_name))) {
    silence_alsa_errors();
    // Opening a PCM may take a while (a sound server, a busy card): never on the
    // caller's thread.
    try {
        std::thread([device = _device] {
            snd_pcm_t* pcm = open_pcm(device->name);
            if (pcm)
                snd_pcm_close(pcm);
            device->no_device = pcm == nullptr;
            device->set_probe(pcm ? Probe::found : Probe::none);
        }).detach();
    } catch (const std::system_error&) {
        // No probe: every tone tries the PCM itself.
        _device->set_probe(Probe::found);
    }
}

AlsaToneGenerator::~AlsaToneGenerator() = default;

bool AlsaToneGenerator::available() const {
    return !_device->no_device;
}

bool AlsaToneGenerator::wait_for_probe(double timeout_seconds) const {
    std::unique_lock lock(_device->mutex);
    return _device->probed.wait_for(lock, std::chrono::duration<double>(timeout_seconds),
                                    [&] { return _device->probe != Probe::running; });
}

bool AlsaToneGenerator::play(int hz, int ms) {
    if (hz <= 0 || static_cast<unsigned>(hz) >= SAMPLE_RATE / 2 || ms < 0)
        return false;
    ms = std::min(ms, MAX_TONE_MS);
    snd_pcm_t* pcm = _device->take();
    if (!pcm)
        return false;
    const std::int64_t frames = static_cast<std::int64_t>(ms) * SAMPLE_RATE / 1000;
    const std::int64_t fade = std::min<std::int64_t>(FADE_MS * SAMPLE_RATE / 1000, frames / 2);
    // After the last tone's drain the PCM waits in its set-up state.
    bool ok = snd_pcm_prepare(pcm) >= 0;
    std::array<short, 1024> chunk;
    for (std::int64_t n = 0; ok && n < frames;) {
        const std::int64_t count = std::min<std::int64_t>(chunk.size(), frames - n);
        for (std::int64_t i = 0; i < count; ++i)
            chunk[static_cast<std::size_t>(i)] = tone_sample(hz, n + i, frames, fade);
        ok = write_all(pcm, chunk.data(), static_cast<snd_pcm_uframes_t>(count));
        n += count;
    }
    // The tone has ended only when the card has played it.
    ok = ok && snd_pcm_drain(pcm) >= 0;
    if (ok) {
        _device->give_back(pcm);
    } else {
        snd_pcm_close(pcm);
    }
    return ok;
}

void AlsaToneGenerator::wait(double seconds) {
    if (!(seconds > 0))
        return;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 86400.0)));
}

void AlsaToneGenerator::idle() {
    _device->close_idle();
}
