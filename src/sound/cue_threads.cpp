// Detached std::thread per cue.
#include "sound/cue_threads.h"

#include <system_error>
#include <thread>

bool DetachedCueThreads::start(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
