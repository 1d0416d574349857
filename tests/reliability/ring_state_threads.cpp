// The ringing state under real threads: a late melody never ends a newer ring, and a
// melody that sees its ring also sees that ring's end time. No Qt; CI also builds it
// with ThreadSanitizer.
#include "sound/ring_state.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int RINGS = 20000;
constexpr int MELODIES = 4;

TEST(RingStateThreads, LateMelodiesNeverEndANewerRing) {
    // On the heap, shared, as the application holds it.
    const auto shared_ring = std::make_shared<RingState>();
    RingState& ring = *shared_ring;
    // Tokens the interface thread handed out, for the melodies to pick up.
    std::vector<std::atomic<RingState::Token>> handed(RINGS);
    std::vector<std::atomic<bool>> tried(RINGS);
    std::atomic<int> begun{0};
    std::atomic<int> wrong_finishes{0};

    std::vector<std::thread> melodies;
    for (int m = 0; m < MELODIES; ++m)
        melodies.emplace_back([&, m] {
            // Each melody takes every MELODIES-th ring, possibly long after newer
            // rings began, and tries to finish it.
            for (int k = m; k < RINGS; k += MELODIES) {
                while (begun.load() <= k)
                    std::this_thread::yield();
                const RingState::Token mine = handed[k].load();
                const RingState::Token seen_before = ring.current();
                const bool ended = ring.finish(mine);
                // A ring that had been overtaken before the call cannot be ended.
                if (ended && (seen_before >> 1) > (mine >> 1))
                    ++wrong_finishes;
                tried[k].store(true);
            }
        });

    // Between rings the interface thread sometimes stops a ring itself.
    // The melodies stay at most LAG rings behind, so that they really run alongside
    // and some of them are on time while others are late.
    constexpr int LAG = 6;
    for (int k = 0; k < RINGS; ++k) {
        if (k >= LAG)
            while (!tried[k - LAG].load())
                std::this_thread::yield();
        const RingState::Token t = ring.begin(static_cast<double>(k));
        ASSERT_EQ(t & 1, 1u);
        ASSERT_EQ(t >> 1, static_cast<RingState::Token>(k + 1));
        handed[k].store(t);
        begun.store(k + 1);
        if (k % 7 == 0)
            ring.clear();
    }
    for (auto& t : melodies)
        t.join();

    EXPECT_EQ(wrong_finishes.load(), 0);
    // The last ring ends only through its own token or a clear, and keeps its number.
    EXPECT_EQ(ring.current() >> 1, static_cast<RingState::Token>(RINGS));
    EXPECT_FALSE(ring.finish(handed[RINGS - 2].load()));
    EXPECT_EQ(ring.current() >> 1, static_cast<RingState::Token>(RINGS));
}

TEST(RingStateThreads, AMelodySeesTheEndTimeOfTheRingItSees) {
    // On the heap, shared, as the application holds it.
    const auto shared_ring = std::make_shared<RingState>();
    RingState& ring = *shared_ring;
    std::atomic<bool> done{false};
    std::atomic<int> stale{0};
    std::atomic<std::int64_t> observed{0};
    // Ring k ends at time k: a reader that sees ring k must see an end of k or later.
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!done.load()) {
                const RingState::Token w = ring.current();
                const double end = ring.end_monotonic();
                if (w != 0 && end < static_cast<double>(w >> 1))
                    ++stale;
                ++observed;
            }
        });
    // Every few rings the writer waits until the readers have looked again, so that
    // reading and writing really overlap.
    for (int k = 1; k <= RINGS; ++k) {
        ring.begin(static_cast<double>(k));
        if (k % 3 == 0)
            ring.clear();
        if (k % 16 == 0) {
            const std::int64_t seen = observed.load();
            while (observed.load() < seen + 3)
                std::this_thread::yield();
        }
    }
    done.store(true);
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(stale.load(), 0);
    EXPECT_EQ(ring.end_monotonic(), static_cast<double>(RINGS));
}

} // namespace
