// The engine playing real files through the program's mixer wiring on the "no sound" device, with a
// DSP on the master mix recording what would be heard: events start on time and in sample alignment,
// their gain and fades are in the samples, and a stream freed by a seek no longer sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "audio_fixtures.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kBufferMs = 40;
constexpr uint32_t kPeriodMs = 20;
constexpr double kFramesPerMs = kRate / 1000.0;

// What the master decode mixer produced, block by block, with the engine's position at each block.
struct MasterRecorder {
    struct Block {
        uint64_t firstFrame;
        int32_t positionMs;
    };
    std::vector<int16_t> samples = std::vector<int16_t>(kRate * 2 * 12);
    std::vector<Block> blocks = std::vector<Block>(20000);
    std::atomic<uint64_t> frames{0};
    std::atomic<size_t> blockCount{0};

    // Update thread: a copy into room reserved beforehand.
    static void record(aul_fxh, aul_handle, void *buffer, uint32_t lengthBytes, void *user) {
        auto *self = static_cast<MasterRecorder *>(user);
        const uint64_t first = self->frames.load(std::memory_order_relaxed);
        const size_t block = self->blockCount.load(std::memory_order_relaxed);
        const uint64_t count = lengthBytes / 4u;
        if ((first + count) * 2 > self->samples.size() || block >= self->blocks.size())
            return;
        self->blocks[block] = Block{first, tambrel::player_GetTimePos()};
        const auto *in = static_cast<const int16_t *>(buffer);
        std::copy(in, in + count * 2, self->samples.begin() + static_cast<ptrdiff_t>(first * 2));
        self->blockCount.store(block + 1, std::memory_order_release);
        self->frames.store(first + count, std::memory_order_release);
    }

    int16_t left(uint64_t frame) const { return samples[frame * 2]; }
    int16_t right(uint64_t frame) const { return samples[frame * 2 + 1]; }

    // The engine's position when this frame was pulled.
    double pulledAtMs(uint64_t frame) const {
        const size_t count = blockCount.load(std::memory_order_acquire);
        const auto next = std::upper_bound(blocks.begin(), blocks.begin() + static_cast<ptrdiff_t>(count), frame,
                                           [](uint64_t f, const Block &b) { return f < b.firstFrame; });
        const Block &b = next == blocks.begin() ? blocks[0] : *(next - 1);
        return b.positionMs + static_cast<double>(frame - b.firstFrame) / kFramesPerMs;
    }
    // The first frame pulled at or after a position.
    uint64_t frameAt(double positionMs) const {
        const size_t count = blockCount.load(std::memory_order_acquire);
        const uint64_t total = frames.load(std::memory_order_acquire);
        for (size_t b = 0; b < count; ++b) {
            const uint64_t end = b + 1 < count ? blocks[b + 1].firstFrame : total;
            const double lastMs = blocks[b].positionMs + static_cast<double>(end - 1 - blocks[b].firstFrame) / kFramesPerMs;
            if (lastMs < positionMs)
                continue;
            const double into = std::ceil((positionMs - blocks[b].positionMs) * kFramesPerMs);
            return blocks[b].firstFrame + static_cast<uint64_t>(std::max(0.0, into));
        }
        return total;
    }
    uint64_t firstSoundFrom(uint64_t from) const {
        const uint64_t total = frames.load(std::memory_order_acquire);
        for (uint64_t f = from; f < total; ++f)
            if (left(f) != 0 || right(f) != 0)
                return f;
        return total;
    }
};

void waitForPosition(int32_t positionMs) {
    while (tambrel::player_GetTimePos() < positionMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

TEST(EndToEndTest, EventsSoundOnTimeWithTheirGainAndFadesUntilASeekFreesThem) {
    engine_test::useBuiltProgramDir();
    ASSERT_TRUE(aul_init(-1, kRate, 0, nullptr)) << aul_get_last_error();
    aul_set_config(AUL_CONFIG_BUFFER_MS, kBufferMs);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, kPeriodMs);

    // The program's wiring: event streams -> channel input mixer -> channel output mixer -> master
    // decode mixer -> master playing mixer -> device.
    const aul_handle playing = aul_mixer_create(kRate, 2, AUL_MIXER_NONSTOP);
    const aul_handle master = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    ASSERT_TRUE(aul_mixer_add(playing, master, 0));
    aul_handle inputs[2], outputs[2];
    for (int c = 0; c < 2; ++c) {
        inputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        outputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        ASSERT_TRUE(aul_mixer_add(outputs[c], inputs[c], 0));
        ASSERT_TRUE(aul_mixer_add(master, outputs[c], 0));
    }
    auto recorder = std::make_unique<MasterRecorder>();
    ASSERT_NE(aul_dsp_set(master, MasterRecorder::record, recorder.get(), 0), 0u);
    tambrel::player_GetTimePos(); // bound here, not first on the update thread
    ASSERT_TRUE(aul_channel_play(playing, false));

    // A: a ramp (frame i holds i on the left, i + 1 on the right), so every sample tells which file
    // frame it is. B: a constant 20000 at gain 0.5 with fades. C: long, to be cut by a seek.
    const std::string folder = testing_fixtures::makeTempDir("engine-e2e");
    ASSERT_TRUE(testing_fixtures::writeWav(folder + "/a.wav", testing_fixtures::ramp(kRate, 2, 30000)));
    ASSERT_TRUE(testing_fixtures::writeWav(folder + "/b.wav", testing_fixtures::dc(kRate, 2, kRate, 20000)));
    ASSERT_TRUE(testing_fixtures::writeWav(folder + "/c.wav", testing_fixtures::dc(kRate, 2, kRate * 3, 15000)));

    tambrel::initdata();
    ASSERT_EQ(tambrel::addCC(1, inputs[0]), -1);
    ASSERT_EQ(tambrel::addCC(2, inputs[1]), -1);
    tambrel::addEvent(1, 1, 1.0, (folder + "/a.wav").c_str(), 300, 50, 550, 0, 0);
    tambrel::addEvent(2, 2, 0.5, (folder + "/b.wav").c_str(), 1000, 100, 600, 200, 300);
    tambrel::addEvent(1, 3, 1.0, (folder + "/c.wav").c_str(), 2000, 0, 3000, 0, 0);

    tambrel::player_Play();
    waitForPosition(2300);
    tambrel::player_SetTimePos(30000);
    const uint64_t afterSeek = recorder->frames.load();
    waitForPosition(30300);
    tambrel::player_Pause();
    tambrel::freedata();
    const MasterRecorder &r = *recorder;

    // Starts within one pass plus one buffer of its time (by the position at which it was pulled), and
    // the file frame it starts with puts the event's first frame at its time, give or take a block.
    const double lateBoundMs = 5 + kBufferMs + 60;
    const uint64_t aStart = r.firstSoundFrom(0);
    const double aOnsetMs = r.pulledAtMs(aStart);
    EXPECT_GE(aOnsetMs, 300 - 1);
    EXPECT_LE(aOnsetMs, 300 + lateBoundMs);
    const int fileFrame = r.left(aStart);
    EXPECT_EQ(r.right(aStart), fileFrame + 1);
    const double aAlignedMs = aOnsetMs - (fileFrame - 50 * kFramesPerMs) / kFramesPerMs;
    EXPECT_NEAR(aAlignedMs, 300, lateBoundMs) << "first sample is file frame " << fileFrame;
    // Gain 1 and no gap: the ramp goes on frame by frame.
    for (uint64_t n = 0; n < static_cast<uint64_t>(300 * kFramesPerMs); ++n)
        ASSERT_EQ(r.left(aStart + n), fileFrame + static_cast<int>(n)) << "frame " << n << " of A";
    EXPECT_EQ(r.firstSoundFrom(r.frameAt(800 + lateBoundMs)), r.firstSoundFrom(r.frameAt(900)))
        << "A sounds on after its end";

    // B: full volume is 20000 x 0.5 = 10000. Both fades move the volume by 1/200 of full per ms of
    // the event's own time, so in the samples they are lines of this slope, however the passes fell.
    const uint64_t bStart = r.firstSoundFrom(r.frameAt(900));
    const double bOnsetMs = r.pulledAtMs(bStart);
    EXPECT_GE(bOnsetMs, 1000 - 1);
    EXPECT_LE(bOnsetMs, 1000 + lateBoundMs);
    const int bFirst = r.left(bStart);
    EXPECT_LT(bFirst, 10000 * lateBoundMs / 200) << "B started loud: its fade volume was set after it joined the mixer";
    const double perFrame = 10000.0 / (200 * kFramesPerMs);
    constexpr double kSlideTolerance = 10; // slides run sample by sample on the mixer's clock
    const auto bFull = bStart + static_cast<uint64_t>(std::ceil((10000 - bFirst) / perFrame));
    for (uint64_t f = bStart; f < bFull; ++f)
        ASSERT_NEAR(r.left(f), bFirst + static_cast<double>(f - bStart) * perFrame, kSlideTolerance)
            << "fade-in, frame " << f - bStart;
    // Full volume from the fade-in's end until the fade-out, which the player starts once its clock has
    // reached the event's 300 ms (frames pulled from then on carry it).
    uint64_t fadeOut = bFull + static_cast<uint64_t>(2 * kFramesPerMs);
    EXPECT_EQ(r.left(fadeOut), 10000);
    while (r.left(fadeOut) == 10000)
        ++fadeOut;
    EXPECT_GE(r.pulledAtMs(fadeOut) - 1000, 300 - 1);
    EXPECT_LE(r.pulledAtMs(fadeOut) - 1000, 300 + lateBoundMs);
    // Then down at the same slope: three quarters to one quarter of full volume takes 100 ms of frames.
    uint64_t threeQuarters = fadeOut;
    while (r.left(threeQuarters) > 7500)
        ++threeQuarters;
    uint64_t oneQuarter = threeQuarters;
    while (r.left(oneQuarter) > 2500)
        ++oneQuarter;
    EXPECT_NEAR(static_cast<double>(oneQuarter - threeQuarters), 100 * kFramesPerMs, 10 / perFrame);
    EXPECT_EQ(r.firstSoundFrom(r.frameAt(1500 + lateBoundMs)), r.firstSoundFrom(r.frameAt(1900)))
        << "B sounds on after its end";

    // C sounded until the seek and not once after it.
    EXPECT_EQ(r.left(r.frameAt(2200)), 15000);
    EXPECT_EQ(r.firstSoundFrom(afterSeek), r.frames.load()) << "a stream freed by the seek still sounds";
    EXPECT_GT(r.frames.load() - afterSeek, 200 * kFramesPerMs);

    for (int c = 0; c < 2; ++c) {
        aul_stream_free(inputs[c]);
        aul_stream_free(outputs[c]);
    }
    aul_stream_free(master);
    aul_stream_free(playing);
    aul_free();
    testing_fixtures::removeTree(folder);
}
