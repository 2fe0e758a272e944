// Playing channels on the "no sound" device through the C API: real-time pace, playback buffer
// lengths, restarts, and files played through a playing mixer in real time. A loaded machine may run
// the device late but never early, so pace is checked as an upper bound (never faster than the clock,
// with room for one catch-up of the device and a buffer) and progress by bounded waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counter {
    std::atomic<uint64_t> bytes{0};
    // When set, only blocks rendered on this thread are counted.
    std::thread::id onlyOn;
    std::atomic<int64_t> energy{0};
    std::atomic<int> firstSample{-99999};
    std::atomic<bool> armed{false};
};

void countingDsp(aul_fxh, aul_handle, void *buffer, uint32_t length, void *user) {
    auto *c = static_cast<Counter *>(user);
    if (c->onlyOn != std::thread::id() && c->onlyOn != std::this_thread::get_id()) return;
    const auto *s = static_cast<const int16_t *>(buffer);
    if (c->armed.exchange(false)) c->firstSample = s[0];
    c->bytes += length;
    int64_t e = 0;
    for (uint32_t i = 0; i < length / 2; ++i) e += std::abs(s[i]);
    c->energy += e;
}

// What the "no sound" device may have taken over a span of wall time: it never runs ahead of the clock,
// but a device thread held up before the span catches up by up to half a second inside it, and a
// playing channel's buffer (at most `bufferSeconds`) is filled ahead of the device.
double mostBytesFor(double seconds, double bufferSeconds) { return 176400.0 * (seconds + 0.5 + bufferSeconds + 0.05); }

// Waits (at most 20 s) until the counter reaches `bytes`.
bool waitForBytes(const Counter &counter, uint64_t bytes) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (counter.bytes < bytes && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return counter.bytes >= bytes;
}

class PlaybackTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
        dir_ = testing_fixtures::makeTempDir("playback-test");
    }
    void TearDown() override {
        aul_free();
        testing_fixtures::removeTree(dir_);
    }
    std::string dir_;
};

TEST_F(PlaybackTest, NoSoundConsumesAPlayingMixerInRealTime) {
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 100));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 10));
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    Counter counter;
    ASSERT_NE(aul_dsp_set(mixer, countingDsp, &counter, 0), 0u);
    const auto t0 = Clock::now();
    ASSERT_TRUE(aul_channel_play(mixer, false));
    // Three seconds of it are taken, and no sooner than the clock allows.
    ASSERT_TRUE(waitForBytes(counter, 3 * 176400)) << "the device stopped taking it";
    const uint64_t taken = counter.bytes;
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_LE(static_cast<double>(taken), mostBytesFor(seconds, 0.1));
    EXPECT_EQ(taken % 4, 0u);

    // Stopped: the device stops taking it.
    ASSERT_TRUE(aul_channel_stop(mixer));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t b2 = counter.bytes;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(counter.bytes.load(), b2);
}

// Held, the device takes nothing by itself; each step reads just what it is told, and the round after
// it tops the playing buffer up by exactly that. Let go, it runs on the clock again.
TEST_F(PlaybackTest, AHeldNoSoundOutputTakesOnlyWhatEachStepReads) {
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 40));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 20));
    EXPECT_FALSE(aul_output_step(441));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_NOTAVAIL);
    ASSERT_TRUE(aul_output_hold(true));
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    Counter counter;
    ASSERT_NE(aul_dsp_set(mixer, countingDsp, &counter, 0), 0u);
    ASSERT_TRUE(aul_channel_play(mixer, false));
    const uint64_t full = counter.bytes;
    EXPECT_EQ(full, 1764u * 4) << "40 ms filled by the play";
    // A device or update thread that still ran would take some of it within a few of its periods.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(counter.bytes.load(), full);

    for (const uint32_t frames : {441u, 1u, 882u, 1764u}) {
        const uint64_t before = counter.bytes;
        ASSERT_TRUE(aul_output_step(frames));
        EXPECT_EQ(counter.bytes.load() - before, uint64_t{frames} * 4) << "a step of " << frames;
    }

    ASSERT_TRUE(aul_output_hold(false));
    EXPECT_FALSE(aul_output_step(441));
    const uint64_t released = counter.bytes;
    EXPECT_TRUE(waitForBytes(counter, released + 44100 * 4)) << "the device did not run again";
}

TEST_F(PlaybackTest, BufferLengthReachesOnlyChannelsCreatedAfterwards) {
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 10));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 100));
    const aul_handle before = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 300));
    const aul_handle after = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    // With a period of 10, a buffer of 6 still gets 11 ms.
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 6));
    const aul_handle tiny = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    Counter a, b, c;
    aul_dsp_set(before, countingDsp, &a, 0);
    aul_dsp_set(after, countingDsp, &b, 0);
    aul_dsp_set(tiny, countingDsp, &c, 0);
    // Playing fills the whole buffer on the caller's thread before returning; what the update thread
    // tops up afterwards is not counted, so the counts are the three buffer lengths however busy the
    // machine is.
    const auto framesAfterPlay = [](aul_handle h, Counter &counter) {
        counter.onlyOn = std::this_thread::get_id();
        EXPECT_TRUE(aul_channel_play(h, false));
        return static_cast<double>(counter.bytes.load()) / 4;
    };
    const double aFrames = framesAfterPlay(before, a);
    const double bFrames = framesAfterPlay(after, b);
    const double cFrames = framesAfterPlay(tiny, c);
    EXPECT_NEAR(aFrames, 4410, 441);
    EXPECT_NEAR(bFrames, 13230, 441);
    EXPECT_NEAR(cFrames, 486, 100);
}

TEST_F(PlaybackTest, RestartPlaysFromFrameZeroAtOnce) {
    const std::string path = dir_ + "/click.wav";
    ASSERT_TRUE(testing_fixtures::writeWav(path, testing_fixtures::ramp(44100, 2, 44100 * 2, 3)));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 20));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 500));
    const aul_handle click = aul_stream_open_file(path.c_str(), 0);
    ASSERT_NE(click, 0u);
    Counter counter;
    aul_dsp_set(click, countingDsp, &counter, 0);
    ASSERT_TRUE(aul_channel_play(click, true));
    ASSERT_TRUE(waitForBytes(counter, 44100 * 4 + 1)) << "past its first second";

    counter.armed = true;
    const uint64_t before = counter.bytes;
    ASSERT_TRUE(aul_channel_play(click, true));
    EXPECT_EQ(counter.firstSample.load(), 0) << "the first block after the restart starts at frame 0";
    // The 500 ms buffer was refilled before the call returned.
    EXPECT_GE(counter.bytes.load() - before, 22050u * 4);

    // A stale click handle is refused (the metronome may free it while the player restarts it).
    ASSERT_TRUE(aul_stream_free(click));
    EXPECT_FALSE(aul_channel_play(click, true));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
}

TEST_F(PlaybackTest, WavAndMp3PlayThroughAPlayingMixerInRealTime) {
    // One second each, at two rates: the MP3 at 48 kHz is converted on its way into the mixer.
    const std::string wav = dir_ + "/music.wav", mp3 = dir_ + "/voice.mp3";
    ASSERT_TRUE(testing_fixtures::writeWav(wav, testing_fixtures::tone(44100, 2, 1.0, 440.0)));
    ASSERT_TRUE(testing_fixtures::writeCompressed(mp3, testing_fixtures::tone(48000, 1, 1.0, 660.0),
                                                  testing_fixtures::Codec::Mp3));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 100));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 10));
    const aul_handle master = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    Counter mixed;
    aul_dsp_set(master, countingDsp, &mixed, 0);
    ASSERT_TRUE(aul_channel_play(master, false));

    struct File {
        const std::string &path;
        Counter counter;
        aul_handle handle = 0;
        uint64_t length = 0;
    };
    File files[] = {{wav, {}, 0, 0}, {mp3, {}, 0, 0}};
    for (File &f : files) {
        f.handle = aul_stream_open_file(f.path.c_str(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
        ASSERT_NE(f.handle, 0u) << f.path;
        f.length = aul_channel_get_length(f.handle, AUL_POS_BYTE);
        aul_dsp_set(f.handle, countingDsp, &f.counter, 0);
    }
    const uint64_t mixedAtStart = mixed.bytes;
    for (File &f : files) ASSERT_TRUE(aul_mixer_add(master, f.handle, 0));

    // Real time: each file is pulled along with the mix, never ahead of it by more than the mixer's
    // buffer and a block, so a file is not decoded through at once.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && (files[0].counter.bytes < files[0].length || files[1].counter.bytes < files[1].length)) {
        const uint64_t mixedBytes = mixed.bytes - mixedAtStart + 176400 / 10 + 4 * 4096;
        const double mixedSeconds = static_cast<double>(mixedBytes) / 176400;
        for (File &f : files) {
            const double fileSeconds = static_cast<double>(f.counter.bytes) / f.length;
            ASSERT_LE(fileSeconds, mixedSeconds) << f.path;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (File &f : files) EXPECT_EQ(f.counter.bytes.load(), f.length) << f.path;
    EXPECT_GT(mixed.energy.load(), 0);
    // Both ended; the mixer keeps running with them attached.
    for (File &f : files) EXPECT_TRUE(aul_mixer_remove(f.handle));
}

} // namespace
