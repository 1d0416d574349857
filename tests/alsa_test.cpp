// The ALSA tone generator on ALSA's file device: frequencies, lengths, no clicks,
// the probe, and silence when no PCM opens.
#include "sound/cue_sequences.h"

#include <gtest/gtest.h>

#if defined(KELO_HAVE_ALSA)
#include "sound/alsa_tone_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr double PROBE_TIMEOUT = 60.0; // seconds; a probe takes milliseconds

struct Tone {
    int hz;
    int ms;
};

std::vector<std::int16_t> read_samples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

// The tones in a stream of samples: runs of 1 ms blocks whose peak is loud, split where
// the faded ends of two tones meet.
struct Found {
    std::size_t first, end; // samples
};
std::vector<Found> find_tones(const std::vector<std::int16_t>& s) {
    constexpr std::size_t BLOCK = AlsaToneGenerator::SAMPLE_RATE / 1000;
    const int loud = AlsaToneGenerator::PEAK / 4;
    std::vector<Found> out;
    bool in_tone = false;
    for (std::size_t b = 0; b + BLOCK <= s.size(); b += BLOCK) {
        int peak = 0;
        for (std::size_t i = b; i < b + BLOCK; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        if (peak >= loud && !in_tone)
            out.push_back({b, b});
        if (peak >= loud)
            out.back().end = b + BLOCK;
        in_tone = peak >= loud;
    }
    return out;
}

// Frequency from the sign changes of a stretch of samples.
double frequency_of(const std::vector<std::int16_t>& s, std::size_t first, std::size_t end) {
    int crossings = 0;
    for (std::size_t i = first + 1; i < end; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++crossings;
    const double seconds = static_cast<double>(end - first) / AlsaToneGenerator::SAMPLE_RATE;
    return crossings / (2.0 * seconds);
}

class AlsaFileDevice : public ::testing::Test {
  protected:
    std::filesystem::path out =
        std::filesystem::current_path() / ("tones_" + std::to_string(getpid()) + ".raw");
    std::string pcm_name() const { return "file:'" + out.string() + "',raw"; }
    void TearDown() override { std::filesystem::remove(out); }
};

TEST_F(AlsaFileDevice, EveryToneHasItsFrequencyAndLength) {
    const std::vector<Tone> tones = {{750, 150},  {880, 180}, {988, 180}, {1047, 150},
                                     {1319, 300}, {294, 350}, {523, 350}, {440, 40}};
    {
        AlsaToneGenerator gen(pcm_name());
        // The probe opens the file device too, which empties the file: let it end first.
        ASSERT_TRUE(gen.wait_for_probe(PROBE_TIMEOUT));
        ASSERT_TRUE(gen.available());
        for (const Tone& t : tones)
            ASSERT_TRUE(gen.play(t.hz, t.ms)) << t.hz;
        gen.idle(); // closes the PCM, so the file is complete
    }
    const auto samples = read_samples(out);
    std::size_t total_ms = 0;
    for (const Tone& t : tones)
        total_ms += static_cast<std::size_t>(t.ms);
    // The file device keeps the tones back to back; the waits are not in it.
    EXPECT_NEAR(static_cast<double>(samples.size()), total_ms * 48.0, total_ms * 48.0 * 0.01);

    const auto found = find_tones(samples);
    ASSERT_EQ(found.size(), tones.size());
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE(tones[i].hz);
        const double ms = (found[i].end - found[i].first) / 48.0;
        // The faded ends are partly below the loudness mark: 3 ms allowed for them.
        EXPECT_NEAR(ms, tones[i].ms, tones[i].ms * 0.03 + 3.0);
        EXPECT_NEAR(frequency_of(samples, found[i].first, found[i].end), tones[i].hz,
                    tones[i].hz * 0.02);
    }
}

TEST_F(AlsaFileDevice, TonesFadeInAndOutWithoutClicks) {
    {
        AlsaToneGenerator gen(pcm_name());
        ASSERT_TRUE(gen.wait_for_probe(PROBE_TIMEOUT)); // the probe's own open truncates
        ASSERT_TRUE(gen.play(1319, 150));
        ASSERT_TRUE(gen.play(294, 150));
        gen.idle();
    }
    const auto s = read_samples(out);
    ASSERT_EQ(s.size(), 2u * 150 * 48);
    // A sine of f never moves faster than 2 pi f / rate of its peak per sample; a cut
    // at a tone's end would jump by up to the whole peak.
    const double max_step = 2 * 3.1416 * 1319 / 48000.0 * AlsaToneGenerator::PEAK * 1.05;
    int loudest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        ASSERT_LE(std::abs(s[i] - s[i - 1]), max_step) << "at sample " << i;
        loudest = std::max(loudest, std::abs(static_cast<int>(s[i])));
    }
    EXPECT_GT(loudest, AlsaToneGenerator::PEAK * 0.95);
    // Both tones start and end at silence.
    for (std::size_t edge : {std::size_t{0}, s.size() / 2 - 1, s.size() / 2, s.size() - 1})
        EXPECT_LE(std::abs(s[edge]), 2) << edge;
}

TEST_F(AlsaFileDevice, ShortCuePlaysItsTonesThroughTheDevice) {
    {
        AlsaToneGenerator gen(pcm_name());
        ASSERT_TRUE(gen.wait_for_probe(PROBE_TIMEOUT));
        play_tone_sequence(gen, COMPLETE_TONES); // idles the PCM at its end
    }
    const auto s = read_samples(out);
    const auto found = find_tones(s);
    ASSERT_EQ(found.size(), 3u);
    const int want[] = {1047, 1047, 1319};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(frequency_of(s, found[i].first, found[i].end), want[i], want[i] * 0.02);
}

TEST(AlsaTones, BadRequestsFailWithoutTouchingTheDevice) {
    AlsaToneGenerator gen("null");
    ASSERT_TRUE(gen.wait_for_probe(PROBE_TIMEOUT));
    EXPECT_TRUE(gen.available());
    struct Case {
        int hz, ms;
        bool ok;
    } cases[] = {{440, 10, true},  {440, 0, true},     {0, 100, false},
                 {-5, 100, false}, {24000, 10, false}, {440, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(gen.play(c.hz, c.ms), c.ok) << c.hz << " Hz " << c.ms << " ms";
}

TEST(AlsaTones, OverlappingCuesEachGetAHandle) {
    AlsaToneGenerator gen("null");
    std::vector<std::thread> threads;
    std::vector<int> played(4, 0);
    for (std::size_t t = 0; t < played.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                played[t] += gen.play(440 + static_cast<int>(t), 20) ? 1 : 0;
                if (i % 10 == 9)
                    gen.idle();
            }
        });
    for (auto& t : threads)
        t.join();
    for (int n : played)
        EXPECT_EQ(n, 50);
}

// Runs f with this process's stderr going to a file, and returns what it wrote.
template <class F> std::string stderr_of(F f) {
    std::fflush(stderr);
    const std::string path = "stderr_" + std::to_string(getpid()) + ".txt";
    FILE* capture = std::fopen(path.c_str(), "w+");
    const int saved = dup(2);
    dup2(fileno(capture), 2);
    f();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

TEST(AlsaTones, NoDeviceMeansUnavailableAndSilent) {
    bool probed = false, available = true, played = true;
    const std::string printed = stderr_of([&] {
        AlsaToneGenerator gen("kelo_no_such_pcm");
        probed = gen.wait_for_probe(PROBE_TIMEOUT);
        available = gen.available();
        played = gen.play(440, 100);
    });
    EXPECT_TRUE(probed);
    EXPECT_FALSE(available);
    EXPECT_FALSE(played);
    EXPECT_EQ(printed, ""); // alsa-lib's own complaints go nowhere
}

} // namespace

#else

TEST(AlsaTones, BuiltWithoutAlsa) {
    GTEST_SKIP() << "this build has no ALSA";
}

#endif
