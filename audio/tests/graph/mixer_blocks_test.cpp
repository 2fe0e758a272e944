// A mixer's working buffers hold one block of the update period in use: made for it, grown when the
// period grows (never shrunk), grown (with the mixers below it) before an ordinary thread pulls a longer
// block, and never by a real-time thread, which mixes such a block in pieces to the same samples.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "aul.h"
#include "common/realtime_thread.h"
#include "graph/mixer.h"
#include "graph/registry.h"

namespace {

// A stereo ramp with a step of 3 per frame, and a slide on it: every frame of a pull tells whether it
// was mixed right.
uint32_t rampProc(aul_handle, void *buffer, uint32_t length, void *user) {
    auto *next = static_cast<int *>(user);
    auto *out = static_cast<int16_t *>(buffer);
    for (uint32_t i = 0; i < length / 4; ++i, ++*next) {
        out[2 * i] = static_cast<int16_t>(*next * 3 % 20000);
        out[2 * i + 1] = static_cast<int16_t>(-(*next * 3 % 20000));
    }
    return length;
}

aul::Mixer &mixerOf(aul_handle h) {
    return static_cast<aul::Mixer &>(*aul::Registry::instance().findChannel(h));
}

uint32_t blockFrames(aul_handle h) {
    aul::Mixer &m = mixerOf(h);
    std::lock_guard lk(m.processMutex());
    return m.blockFramesLocked();
}

class MixerBlocks : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(0, 44100, 0, nullptr));
        aul_set_config(AUL_CONFIG_BUFFER_MS, 60);
        aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 10);
    }
    void TearDown() override { aul_free(); }

    // A decode mixer fed by another at its rate, with the ramp as its source, sliding in; `frames`
    // pulled on a thread of the kind; the frames both mixers hold after it.
    std::vector<int16_t> pull(bool realtime, uint32_t frames, uint32_t *outerAfter, uint32_t *innerAfter) {
        const aul_handle outer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        const aul_handle inner = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        int next = 0;
        const aul_handle ramp = aul_stream_create(44100, 2, AUL_STREAM_DECODE, rampProc, &next);
        EXPECT_TRUE(aul_attr_set(ramp, AUL_ATTR_VOL, 0.25f));
        EXPECT_TRUE(aul_attr_slide(ramp, AUL_ATTR_VOL, 1.0f, 50));
        EXPECT_TRUE(aul_mixer_add(inner, ramp, 0));
        EXPECT_TRUE(aul_mixer_add(outer, inner, 0));
        std::vector<int16_t> out(size_t{frames} * 2);
        std::thread([&] {
            if (realtime) aul::markRealtimeThread();
            EXPECT_EQ(aul_channel_get_data(outer, out.data(), frames * 4), frames * 4);
        }).join();
        *outerAfter = blockFrames(outer);
        *innerAfter = blockFrames(inner);
        aul_stream_free(outer);
        aul_stream_free(inner);
        aul_stream_free(ramp);
        return out;
    }
};

TEST_F(MixerBlocks, HoldOnePeriodAndGrowWithIt) {
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    const aul_handle fast = aul_mixer_create(96000, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    EXPECT_EQ(blockFrames(mixer), 441u);
    EXPECT_EQ(blockFrames(fast), 960u);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 50);
    EXPECT_EQ(blockFrames(mixer), 2205u);
    EXPECT_EQ(blockFrames(fast), 4800u);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 20);
    EXPECT_EQ(blockFrames(mixer), 2205u) << "shrunk";
    // Converted for a consumer at another rate, whose converter asks for long blocks.
    const aul_handle master = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    ASSERT_TRUE(aul_mixer_add(master, fast, 0));
    EXPECT_EQ(blockFrames(fast), 8192u);
    aul_stream_free(master);
    aul_stream_free(fast);
    aul_stream_free(mixer);
}

TEST_F(MixerBlocks, ALongerPullGrowsThemOnAnOrdinaryThreadAndIsMixedInPiecesOnARealtimeOne) {
    uint32_t outer = 0, inner = 0;
    const std::vector<int16_t> whole = pull(false, 3000, &outer, &inner);
    EXPECT_EQ(outer, 3000u);
    EXPECT_EQ(inner, 3000u) << "the mixer below was not grown with it";
    const std::vector<int16_t> pieces = pull(true, 3000, &outer, &inner);
    EXPECT_EQ(outer, 441u) << "a real-time thread allocated";
    EXPECT_EQ(inner, 441u) << "a real-time thread allocated";
    EXPECT_EQ(pieces, whole);
}

// A mixer joins holding what its consumer holds, and so do the mixers below it, so that a pull the
// consumer holds needs no look below it: the same frames at the same rate, the longest block at
// another (its converter asks for that much).
TEST_F(MixerBlocks, AMixerJoinsHoldingWhatItsConsumerHolds) {
    const aul_handle outer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    std::vector<int16_t> out(3000 * 2);
    ASSERT_EQ(aul_channel_get_data(outer, out.data(), 3000 * 4), 3000u * 4);
    ASSERT_EQ(blockFrames(outer), 3000u);
    const auto mixerWithOneBelow = [](uint32_t rateHz) {
        const aul_handle mixer = aul_mixer_create(rateHz, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        const aul_handle below = aul_mixer_create(rateHz, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        EXPECT_TRUE(aul_mixer_add(mixer, below, 0));
        return std::pair{mixer, below};
    };
    const auto [same, sameBelow] = mixerWithOneBelow(44100);
    const auto [fast, fastBelow] = mixerWithOneBelow(96000);
    ASSERT_TRUE(aul_mixer_add(outer, same, 0));
    ASSERT_TRUE(aul_mixer_add(outer, fast, 0));
    EXPECT_EQ(blockFrames(same), 3000u);
    EXPECT_EQ(blockFrames(sameBelow), 3000u);
    EXPECT_EQ(blockFrames(fast), 8192u);
    EXPECT_EQ(blockFrames(fastBelow), 8192u);
    for (aul_handle h : {outer, same, sameBelow, fast, fastBelow}) aul_stream_free(h);
}

// Growers that meet (an offline pull, a period change) leave the larger buffers, whoever swaps last.
TEST_F(MixerBlocks, GrowersThatMeetLeaveTheLargerBuffers) {
    for (int round = 0; round < 100; ++round) {
        const aul_handle mixer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        aul::Mixer &m = mixerOf(mixer);
        std::thread smaller([&] { m.reserveBlockFrames(2000); });
        std::thread larger([&] { m.reserveBlockFrames(3000); });
        smaller.join();
        larger.join();
        ASSERT_EQ(blockFrames(mixer), 3000u) << "round " << round;
        aul_stream_free(mixer);
    }
}

} // namespace
