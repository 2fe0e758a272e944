// The engine playing real files through the program's mixer wiring on the "no sound" device, with a
// DSP on the master mix recording what would be heard: events start on time and in sample alignment,
// their gain and fades are in the samples, and a stream freed by a seek no longer sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "audio_fixtures.h"
#include "master_tape.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kBufferMs = 40;
constexpr uint32_t kPeriodMs = 20;
constexpr double kFramesPerMs = kRate / 1000.0;

// False when the position is not reached within a generous bound (a stalled clock must not hang the
// suite).
bool waitForPosition(int32_t positionMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (tambrel::player_GetTimePos() < positionMs) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

// The layer, the wiring and the fixture files are made before each case and taken down after it, also
// when an assertion ends the case early: the recording DSP must be off the master mix (the layer freed)
// before its tape goes, and the files must not outlive the run.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_test::useBuiltProgramDir();
        ASSERT_TRUE(aul_init(-1, kRate, 0, nullptr)) << aul_get_last_error();
        layerStarted_ = true;
        aul_set_config(AUL_CONFIG_BUFFER_MS, kBufferMs);
        aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, kPeriodMs);

        // The program's wiring: event streams -> channel input mixer -> channel output mixer -> master
        // decode mixer -> master playing mixer -> device.
        playing = aul_mixer_create(kRate, 2, AUL_MIXER_NONSTOP);
        master = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        ASSERT_TRUE(aul_mixer_add(playing, master, 0));
        for (int c = 0; c < 2; ++c) {
            inputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
            outputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
            ASSERT_TRUE(aul_mixer_add(outputs[c], inputs[c], 0));
            ASSERT_TRUE(aul_mixer_add(master, outputs[c], 0));
        }
        recorder = std::make_unique<testing_fixtures::MasterTape>(kRate, 12, 20000);
        ASSERT_NE(aul_dsp_set(master, testing_fixtures::MasterTape::record, recorder.get(), 0), 0u);
        tambrel::player_GetTimePos(); // bound here, not first on the update thread
        ASSERT_TRUE(aul_channel_play(playing, false));

        folder = testing_fixtures::makeTempDir("engine-e2e");
        ASSERT_FALSE(folder.empty());
        tambrel::initdata();
        engineStarted_ = true;
    }

    void TearDown() override
    {
        if (engineStarted_) {
            tambrel::player_Pause();
            tambrel::freedata();
        }
        if (layerStarted_) {
            // Freeing the layer ends its update thread, so the DSP has stopped writing to the tape.
            for (int c = 0; c < 2; ++c) {
                aul_stream_free(inputs[c]);
                aul_stream_free(outputs[c]);
            }
            aul_stream_free(master);
            aul_stream_free(playing);
            aul_free();
        }
        if (!folder.empty())
            testing_fixtures::removeTree(folder);
    }

    aul_handle playing = 0;
    aul_handle master = 0;
    aul_handle inputs[2] = {};
    aul_handle outputs[2] = {};
    std::unique_ptr<testing_fixtures::MasterTape> recorder;
    std::string folder;

private:
    bool layerStarted_ = false;
    bool engineStarted_ = false;
};

TEST_F(EndToEndTest, EventsSoundOnTimeWithTheirGainAndFadesUntilASeekFreesThem) {
    // A: a ramp (frame i holds i on the left, i + 1 on the right), so every sample tells which file
    // frame it is. B: a constant 20000 at gain 0.5 with fades. C: long, to be cut by a seek.
    ASSERT_TRUE(testing_fixtures::writeWav(folder + "/a.wav", testing_fixtures::ramp(kRate, 2, 30000)));
    ASSERT_TRUE(testing_fixtures::writeWav(folder + "/b.wav", testing_fixtures::dc(kRate, 2, kRate, 20000)));
    ASSERT_TRUE(testing_fixtures::writeWav(folder + "/c.wav", testing_fixtures::dc(kRate, 2, kRate * 3, 15000)));

    ASSERT_EQ(tambrel::addCC(1, inputs[0]), -1);
    ASSERT_EQ(tambrel::addCC(2, inputs[1]), -1);
    tambrel::addEvent(1, 1, 1.0, (folder + "/a.wav").c_str(), 300, 50, 550, 0, 0);
    tambrel::addEvent(2, 2, 0.5, (folder + "/b.wav").c_str(), 1000, 100, 600, 200, 300);
    tambrel::addEvent(1, 3, 1.0, (folder + "/c.wav").c_str(), 2000, 0, 3000, 0, 0);

    tambrel::player_Play();
    const bool reachedSeek = waitForPosition(2300);
    tambrel::player_SetTimePos(30000);
    const uint64_t afterSeek = recorder->frames();
    const bool reachedEnd = waitForPosition(30300);
    tambrel::player_Pause();
    tambrel::freedata();
    ASSERT_TRUE(reachedSeek && reachedEnd) << "the clock stalled";
    const testing_fixtures::MasterTape &r = *recorder;

    // Starts at its time by the position at which it was pulled: the player hands the stream to the
    // mixer ahead, placed by the mixer's clock; the pulls themselves come a little early or late on a
    // busy machine, hence the slack (late: one pass plus one buffer and then some). The file frame it
    // starts with puts the event's first frame at its time, give or take a block.
    const double lateBoundMs = 5 + kBufferMs + 60;
    const double earlyBoundMs = 5;
    const uint64_t aStart = r.firstSoundFrom(0);
    const double aOnsetMs = r.pulledAtMs(aStart);
    EXPECT_GE(aOnsetMs, 300 - earlyBoundMs);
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
    EXPECT_GE(bOnsetMs, 1000 - earlyBoundMs);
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
    EXPECT_EQ(r.firstSoundFrom(afterSeek), r.frames()) << "a stream freed by the seek still sounds";
    EXPECT_GT(r.frames() - afterSeek, 200 * kFramesPerMs);
}
