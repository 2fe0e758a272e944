// The engine playing real files through the program's mixer wiring, with a DSP on the master mix
// recording what would be heard: events start on time and in sample alignment, their gain and fades are
// in the samples, and a stream freed by a seek no longer sounds.
//
// Time is the test's own: the player runs on a stepped clock, the layer's mixers read the same clock,
// and the test pulls the master mix itself, 5 ms at a time, as the device would. Every position below is
// then exact however busy the machine is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "audio_fixtures.h"
#include "master_tape.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kStepMs = 5; // one pass of the player, and the block pulled after it
constexpr double kFramesPerMs = kRate / 1000.0;

tambrel::SteppedPlayerClock *g_clock = nullptr;
uint32_t g_originTick = 0;

// The stepped clock as the layer's mixers read it.
int64_t steppedNowNs()
{
    const uint32_t ms = g_clock->tickCountMs() - g_originTick;
    return (int64_t{1000} + ms) * 1000000; // a second in, so no block begins at 0
}

} // namespace

// The layer, the wiring and the fixture files are made before each case and taken down after it, also
// when an assertion ends the case early; the files must not outlive the run.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_test::useBuiltProgramDir();
        ASSERT_TRUE(aul_init(-1, kRate, 0, nullptr)) << aul_get_last_error();
        layerStarted_ = true;
        g_clock = &clock;
        g_originTick = clock.tickCountMs();
        footingTick_ = g_originTick;
        aul_mixer_set_time_source(steppedNowNs);

        // The program's wiring: event streams -> channel input mixer -> channel output mixer -> master
        // decode mixer, which the playing mixer would pull for the device; here the test pulls it.
        master = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        for (int c = 0; c < 2; ++c) {
            inputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
            outputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
            ASSERT_TRUE(aul_mixer_add(outputs[c], inputs[c], 0));
            ASSERT_TRUE(aul_mixer_add(master, outputs[c], 0));
        }
        recorder = std::make_unique<testing_fixtures::MasterTape>(kRate, 12, 20000);
        ASSERT_NE(aul_dsp_set(master, testing_fixtures::MasterTape::record, recorder.get(), 0), 0u);

        folder = testing_fixtures::makeTempDir("engine-e2e");
        ASSERT_FALSE(folder.empty());
        testing = tambrel::testingSeams();
        testing->setPlayerClock(&clock);
        tambrel::initdata();
        engineStarted_ = true;
        ASSERT_TRUE(clock.waitUntilParked());
    }

    void TearDown() override
    {
        if (engineStarted_) {
            // The player thread must not stay parked while freedata waits for it to end.
            clock.runFree();
            tambrel::player_Pause();
            tambrel::freedata();
            testing->setPlayerClock(nullptr);
        }
        if (layerStarted_) {
            for (int c = 0; c < 2; ++c) {
                aul_stream_free(inputs[c]);
                aul_stream_free(outputs[c]);
            }
            aul_stream_free(master);
            aul_mixer_set_time_source(nullptr);
            aul_free();
        }
        g_clock = nullptr;
        if (!folder.empty())
            testing_fixtures::removeTree(folder);
    }

    // The mix of the next step is pulled at the time it begins, then the clock moves on and the player
    // makes one pass. The frames pulled follow the clock: over any stretch, its length at the rate.
    bool step()
    {
        const uint32_t ms = clock.tickCountMs() - footingTick_;
        const auto until = static_cast<uint64_t>(std::llround((ms + kStepMs) * kFramesPerMs));
        std::vector<int16_t> block((until - framesPulled_) * 2);
        const uint32_t bytes = static_cast<uint32_t>(block.size() * sizeof(int16_t));
        if (aul_channel_get_data(master, block.data(), bytes) != bytes)
            return false;
        framesPulled_ = until;
        clock.advanceMs(kStepMs);
        return clock.runPass();
    }
    // Steps until the position is reached; false when a step failed (the player thread ended, the mix
    // ran short).
    bool stepTo(int32_t positionMs)
    {
        while (tambrel::player_GetTimePos() < positionMs)
            if (!step())
                return false;
        return true;
    }
    // A seek waits on the clock with no mix pulled meanwhile: the mix goes on from where it stood, at
    // the time the wait ended.
    void seek(int32_t positionMs)
    {
        const uint32_t before = clock.tickCountMs();
        tambrel::player_SetTimePos(positionMs);
        footingTick_ += clock.tickCountMs() - before;
    }
    void play()
    {
        const uint32_t before = clock.tickCountMs();
        tambrel::player_Play();
        footingTick_ += clock.tickCountMs() - before;
    }

    tambrel::SteppedPlayerClock clock;
    const tambrel::TestingSeams *testing = nullptr;
    aul_handle master = 0;
    aul_handle inputs[2] = {};
    aul_handle outputs[2] = {};
    std::unique_ptr<testing_fixtures::MasterTape> recorder;
    std::string folder;

private:
    bool layerStarted_ = false;
    bool engineStarted_ = false;
    uint32_t footingTick_ = 0; // the tick of the mix's frame 0, as the frames pulled so far stand
    uint64_t framesPulled_ = 0;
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

    play();
    ASSERT_TRUE(stepTo(2300)) << "the player thread ended";
    seek(30000);
    const uint64_t afterSeek = recorder->frames();
    ASSERT_TRUE(stepTo(30300)) << "the player thread ended";
    const testing_fixtures::MasterTape &r = *recorder;

    // Starts at its time by the position at which it was pulled: the player hands the stream to the
    // mixer ahead, placed by the mixer's clock, so its first frame is the one its time falls on, to the
    // frame. The file frame it starts with puts the event's first frame at its time.
    const double lateBoundMs = 1;
    const double earlyBoundMs = 1;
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
