// Detached std::thread per cue.
#include "sound/cue_threads.h"

#include "sound/tone_generator.h"

#include <system_error>
#include <thread>

bool DetachedCueThreads::start(std::function<void()> body) {
    try {
        std::thread([body = std::move(body)] {
            // Nothing may escape a detached thread: it would end the whole program.
            try {
                body();
            } catch (...) {
            }
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool start_cue(CueThreads& threads, const std::shared_ptr<ToneGenerator>& tones,
               std::function<void()> body) {
    if (!tones || !tones->available())
        return false;
    return threads.start(std::move(body));
}
