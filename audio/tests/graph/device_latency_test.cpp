// What the "no sound" device takes, seen from the device thread: data added to a playing mixer are
// taken about one playback buffer later, while a restarted stream is taken at once (its buffer was
// flushed and refilled). Latency is counted in the frames the device took in between, not in wall
// time, and a restart is placed among the device's blocks by what the device thread had seen when it
// finished each one, so a loaded machine that runs the device late, in long catch-up blocks, changes
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "audio_fixtures.h"
#include "aul.h"
#include "graph/audio_system.h"
#include "graph/device_mixer.h"

namespace {

using Clock = std::chrono::steady_clock;

uint32_t dcProc(aul_handle, void *buffer, uint32_t length, void *) {
    auto *s = static_cast<int16_t *>(buffer);
    for (uint32_t i = 0; i < length / 2; ++i) s[i] = 3000;
    return length;
}

class DeviceLatency : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
        ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 300));
        ASSERT_TRUE(aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 20));
        aul::AudioSystem::instance().deviceMixer()->setMonitor([this](const int16_t *s, uint32_t frames) {
            const uint64_t first = taken_.load();
            // Block b + 1 is rendered after this call: when the restart had returned by now, it
            // renders the refilled buffer.
            const size_t b = blocks_.load();
            if (b < kMaxBlocks) {
                blockFirst_[b] = first;
                blockSawRestart_[b] = restarted_.load();
                blocks_.store(b + 1);
            }
            for (uint32_t i = 0; i < frames * 2; ++i) {
                if (s[i] == 0) continue;
                if (!heard_) {
                    heardAtFrame_ = first + i / 2; // before the flag: the test reads it once the flag is up
                    heard_ = true;
                }
                peak_ = std::max<int>(peak_, std::abs(s[i]));
            }
            taken_ += frames;
        });
    }
    void TearDown() override {
        aul::AudioSystem::instance().deviceMixer()->setMonitor(nullptr);
        aul_free();
    }
    // Milliseconds of audio the device took from frame `since` until its first non-zero sample (-1:
    // never, within 20 s).
    double waitHeard(uint64_t since) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!heard_ && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!heard_) return -1;
        return (static_cast<double>(heardAtFrame_.load()) - static_cast<double>(since)) / 44.1;
    }
    // Frames the device has taken so far; a block being taken meanwhile may count or not.
    uint64_t taken() const { return taken_.load(); }
    // Waits (at most 20 s) until the device has taken that many frames more.
    void waitTaken(double ms) {
        const uint64_t until = taken_ + static_cast<uint64_t>(ms * 44.1);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (taken_ < until && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void rearm() { heard_ = false; }
    // The device's block holding `frame`; blocks() when it is not recorded.
    size_t blockOf(uint64_t frame) const {
        const size_t n = blocks_.load();
        size_t b = 0;
        while (b + 1 < n && blockFirst_[b + 1] <= frame) ++b;
        return b < n && blockFirst_[b] <= frame ? b : n;
    }
    // The first block the device finished after the restart had returned; blocks() when none was.
    size_t firstBlockAfterRestart() const {
        const size_t n = blocks_.load();
        size_t b = 0;
        while (b < n && !blockSawRestart_[b]) ++b;
        return b;
    }

    static constexpr size_t kMaxBlocks = 4096;
    std::atomic<bool> restarted_{false};
    std::atomic<size_t> blocks_{0};
    uint64_t blockFirst_[kMaxBlocks] = {};
    bool blockSawRestart_[kMaxBlocks] = {};

    std::atomic<bool> heard_{false};
    std::atomic<uint64_t> taken_{0};
    std::atomic<uint64_t> heardAtFrame_{0};
    std::atomic<int> peak_{0};
};

TEST_F(DeviceLatency, ASourceAddedToAPlayingMixerIsTakenAfterTheBufferLength) {
    // The device is stepped by the test, a period at a time with the top-up after each, so a machine
    // that holds the update thread up while the device goes on cannot shorten what is buffered.
    ASSERT_TRUE(aul_output_hold(true));
    constexpr uint32_t kPeriodFrames = 882; // 20 ms
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    ASSERT_TRUE(aul_channel_play(mixer, false));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(aul_output_step(kPeriodFrames));
    ASSERT_FALSE(heard_);
    const aul_handle source = aul_stream_create(44100, 2, AUL_STREAM_DECODE, dcProc, nullptr);
    const uint64_t t0 = taken();
    ASSERT_TRUE(aul_mixer_add(mixer, source, 0));
    for (int i = 0; i < 100 && !heard_; ++i) ASSERT_TRUE(aul_output_step(kPeriodFrames));
    ASSERT_TRUE(heard_);
    ASSERT_TRUE(aul_output_hold(false));
    // Behind the 300 ms already buffered, less at most the period the last top-up left unfilled.
    const double ms = (static_cast<double>(heardAtFrame_.load()) - static_cast<double>(t0)) / 44.1;
    EXPECT_GE(ms, 280.0);
    EXPECT_LE(ms, 300.0);
}

TEST_F(DeviceLatency, ARestartedStreamIsTakenAtOnceAtTheDeviceRate) {
    const std::string dir = testing_fixtures::makeTempDir("latency-test");
    const std::string path = dir + "/click.wav";
    // A 22050 Hz mono click, as metronome sounds often are: converted to the device rate on the way
    // into its playback buffer.
    testing_fixtures::Pcm click = testing_fixtures::dc(22050, 1, 2205, 0);
    for (size_t i = 0; i < 220; ++i) click.samples[i] = 20000; // 10 ms click, then silence
    ASSERT_TRUE(testing_fixtures::writeWav(path, click));
    const aul_handle h = aul_stream_open_file(path.c_str(), 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(aul_channel_play(h, true));
    waitTaken(400); // click over, silence playing
    rearm();
    const uint64_t t0 = taken();
    ASSERT_TRUE(aul_channel_play(h, true));
    restarted_ = true;
    const double ms = waitHeard(t0);
    EXPECT_GE(ms, 0.0);
    // Not a playback buffer later: in the first block the device began after the restart had
    // returned, or in one it was rendering meanwhile, whatever their lengths, and from that block's
    // first frame, where the refilled buffer begins.
    const size_t after = firstBlockAfterRestart();
    const size_t heardIn = blockOf(heardAtFrame_.load());
    ASSERT_LT(after, blocks_.load());
    EXPECT_LE(heardIn, after + 1) << "heard " << ms << " ms after the restart";
    EXPECT_EQ(heardAtFrame_.load(), blockFirst_[heardIn]) << "heard " << ms << " ms after the restart";
    waitTaken(50);
    // The click's square edges ring through the converter's band limit (a Gibbs overshoot of 10-15 %).
    EXPECT_GT(peak_.load(), 18000) << "the click arrives whole at the device rate";
    EXPECT_LT(peak_.load(), 24000);
    testing_fixtures::removeTree(dir);
}

} // namespace
