// The recording tone generator and the lockstep cue threads on virtual time.
#include "harness/virtual_cues.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <system_error>
#include <thread>

namespace {
// Thrown into a blocked cue when its VirtualCueThreads goes away, to unwind it.
struct VirtualThreadStop {};
} // namespace

struct VirtualCueThreads::Impl {
    explicit Impl(VirtualScheduler& s) : scheduler(s) {}

    struct Thread {
        bool turn = false; // this thread holds control
        bool done = false;
        std::thread thread;
    };

    VirtualScheduler& scheduler;
    mutable std::mutex mutex;
    std::condition_variable cv;
    bool stopping = false;
    std::vector<std::shared_ptr<Thread>> threads;

    // Controller side: lets t run until it blocks again or ends.
    void run_until_blocked(Thread& t, std::unique_lock<std::mutex>& lock) {
        t.turn = true;
        cv.notify_all();
        cv.wait(lock, [&] { return !t.turn; });
    }

    // Cue side: gives control back and sleeps ms of virtual time.
    static void block_for(const std::shared_ptr<Impl>& self, const std::shared_ptr<Thread>& t,
                          long ms);
};

namespace {
thread_local std::shared_ptr<VirtualCueThreads::Impl> t_impl;
thread_local std::shared_ptr<VirtualCueThreads::Impl::Thread> t_thread;
} // namespace

void VirtualCueThreads::Impl::block_for(const std::shared_ptr<Impl>& self,
                                        const std::shared_ptr<Thread>& t, long ms) {
    std::unique_lock lock(self->mutex);
    if (self->stopping)
        throw VirtualThreadStop{};
    std::weak_ptr<Impl> weak_impl = self;
    std::weak_ptr<Thread> weak_thread = t;
    // After the scheduler's shutdown nothing wakes it: the process would have ended.
    self->scheduler.after(static_cast<int>(ms), [weak_impl, weak_thread] {
        auto impl = weak_impl.lock();
        auto thread = weak_thread.lock();
        if (!impl || !thread)
            return;
        std::unique_lock l(impl->mutex);
        if (impl->stopping || thread->done)
            return;
        impl->run_until_blocked(*thread, l);
    });
    t->turn = false;
    self->cv.notify_all();
    self->cv.wait(lock, [&] { return t->turn || self->stopping; });
    if (!t->turn)
        throw VirtualThreadStop{};
}

namespace {
// Virtual milliseconds of a duration in seconds; whole milliseconds, as the scheduler.
long virtual_ms(double seconds) {
    if (!(seconds > 0))
        return 0;
    return std::lround(std::min(seconds, 1e9) * 1000.0);
}
} // namespace

bool FakeToneGenerator::play(int hz, int ms) {
    const RecordedTone tone{hz, ms, _clock.now()};
    if (_fail) {
        std::lock_guard lock(_mutex);
        _failed.push_back(tone);
        return false;
    }
    {
        std::lock_guard lock(_mutex);
        _tones.push_back(tone);
    }
    wait(ms / 1000.0);
    return true;
}

void FakeToneGenerator::wait(double seconds) {
    const long ms = virtual_ms(seconds);
    if (ms == 0)
        return;
    if (t_impl) {
        VirtualCueThreads::Impl::block_for(t_impl, t_thread, ms);
        return;
    }
    _clock.advance(ms / 1000.0);
}

std::vector<RecordedTone> FakeToneGenerator::recorded() const {
    std::lock_guard lock(_mutex);
    return _tones;
}

std::vector<RecordedTone> FakeToneGenerator::failed() const {
    std::lock_guard lock(_mutex);
    return _failed;
}

void FakeToneGenerator::clear() {
    std::lock_guard lock(_mutex);
    _tones.clear();
    _failed.clear();
}

VirtualCueThreads::VirtualCueThreads(VirtualScheduler& scheduler, FakeTimeSource& clock)
    : _scheduler(scheduler), _clock(clock), _impl(std::make_shared<Impl>(scheduler)) {}

VirtualCueThreads::~VirtualCueThreads() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->cv.notify_all();
    for (auto& t : _impl->threads)
        if (t->thread.joinable())
            t->thread.join();
}

bool VirtualCueThreads::start(std::function<void()> body) {
    if (refuse)
        return false;
    auto impl = _impl;
    auto t = std::make_shared<Impl::Thread>();
    std::unique_lock lock(impl->mutex);
    if (impl->stopping)
        return false;
    try {
        t->thread = std::thread([impl, t, body = std::move(body)]() mutable {
            t_impl = impl;
            t_thread = t;
            bool run = false;
            {
                std::unique_lock l(impl->mutex);
                impl->cv.wait(l, [&] { return t->turn || impl->stopping; });
                run = t->turn;
            }
            if (run) {
                try {
                    body();
                } catch (...) {
                    // A stopped cue unwinds here; a cue that throws just ends.
                }
            }
            body = nullptr; // its captures go before the thread reports its end
            t_thread.reset();
            t_impl.reset();
            std::lock_guard l(impl->mutex);
            t->done = true;
            t->turn = false;
            impl->cv.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    impl->threads.push_back(t);
    ++_started;
    impl->run_until_blocked(*t, lock);
    return true;
}

int VirtualCueThreads::running() const {
    std::lock_guard lock(_impl->mutex);
    int n = 0;
    for (const auto& t : _impl->threads)
        n += t->done ? 0 : 1;
    return n;
}
