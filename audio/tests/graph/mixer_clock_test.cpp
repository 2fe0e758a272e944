// The mixer clock with the pull times given: pieces begun within a couple of milliseconds of each other
// are one round, later ones a round of their own, and a round's start comes from the averaged footing.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "aul.h"
#include "graph/mixer.h"
#include "graph/mixer_clock.h"
#include "graph/playback_buffer.h"
#include "graph/registry.h"

namespace {

constexpr int64_t kMs = 1000000;

TEST(MixerClock, GroupsPiecesIntoRoundsByTheirStartTimes) {
    aul::MixerClock clock(44100);
    EXPECT_EQ(clock.read().frames, 0u);
    EXPECT_EQ(clock.read().blockFrames, 0u);

    const int64_t t0 = 5000 * kMs;
    clock.noteBlock(441, t0);
    clock.noteBlock(300, t0 + kMs); // 1 ms later: the same round
    auto r = clock.read();
    EXPECT_EQ(r.frames, 741u);
    EXPECT_EQ(r.blockFrames, 741u);
    EXPECT_EQ(r.blockStartNs, t0) << "a round keeps the start of its first piece";

    clock.noteBlock(200, t0 + 31 * kMs); // 30 ms after the last piece: a round of its own
    r = clock.read();
    EXPECT_EQ(r.frames, 941u);
    EXPECT_EQ(r.blockFrames, 200u);

    // Just under and just over the round's gap, counted from the previous piece, not the round's start.
    clock.noteBlock(10, t0 + 31 * kMs + aul::MixerClock::kSameRoundNs - 1);
    EXPECT_EQ(clock.read().blockFrames, 210u);
    clock.noteBlock(10, t0 + 31 * kMs + 2 * aul::MixerClock::kSameRoundNs);
    EXPECT_EQ(clock.read().blockFrames, 10u);
    EXPECT_EQ(clock.read().frames, 961u);
}

TEST(MixerClock, ARoundLateOrEarlyKeepsTheFootingAndAStallStartsAFreshOne) {
    aul::MixerClock clock(1000); // a frame per millisecond keeps the arithmetic plain
    const int64_t t0 = 100000 * kMs;
    clock.noteBlock(20, t0);              // first round: frame 0 at t0
    clock.noteBlock(10, t0 + 20 * kMs);   // second round starts the average afresh
    EXPECT_EQ(clock.read().blockStartNs, t0 + 20 * kMs);
    clock.noteBlock(10, t0 + 30 * kMs);   // on time
    EXPECT_EQ(clock.read().blockStartNs, t0 + 30 * kMs);
    clock.noteBlock(10, t0 + 44 * kMs);   // 4 ms late, the third round averaged: a third of it counts
    EXPECT_EQ(clock.read().blockStartNs, t0 + 40 * kMs + 4 * kMs / 3);
    // Held up far past the footing: the late round is a new footing, placed where it really began.
    clock.noteBlock(10, t0 + 500 * kMs);
    EXPECT_EQ(clock.read().blockStartNs, t0 + 500 * kMs);
    EXPECT_EQ(clock.read().frames, 60u);
}

// Due moments taken from what the device consumed are the blocks' starts as they stand: an underrun
// (the device played silence in between) moves the very next block, nothing is averaged, and a pull
// with no due moment later on counts from that footing.
TEST(MixerClock, DueMomentsAreTakenAsTheyStand) {
    aul::MixerClock clock(1000);
    const int64_t t0 = 100000 * kMs;
    clock.noteBlock(20, t0, true);
    clock.noteBlock(10, t0 + 20 * kMs, true);
    auto r = clock.read();
    EXPECT_EQ(r.blockStartNs, t0 + 20 * kMs);
    EXPECT_EQ(r.blockFrames, 10u) << "pieces with due moments are blocks of their own";
    clock.noteBlock(10, t0 + 37 * kMs, true); // 7 ms of silence went out before it
    r = clock.read();
    EXPECT_EQ(r.blockStartNs, t0 + 37 * kMs);
    EXPECT_EQ(r.frames, 40u);
    clock.noteBlock(10, t0 + 47 * kMs + kMs, false); // a pull 1 ms late, averaged against that footing
    EXPECT_EQ(clock.read().blockStartNs, t0 + 47 * kMs + kMs / aul::MixerClock::kFootingAveraging);
}

// A mixer playing through a playback buffer takes its blocks' moments from the device's reads: a frame
// written now is due when the device will consume it, less the buffer's length, whenever the fill runs.
// A device block that found the buffer dry (an underrun) moves the next fill's moments at once.
TEST(MixerClock, APlayedMixerTakesItsMomentsFromWhatTheDeviceConsumed) {
    aul::Mixer mixer(1, 1000, 2, AUL_MIXER_NONSTOP);
    aul::PlaybackBuffer buffer(&mixer, 20, 1000, 10); // 20 ms at a frame per millisecond
    const auto fill = [&] {
        std::lock_guard lk(mixer.processMutex());
        buffer.fillLocked(10);
    };
    const auto consume = [&](uint32_t frames, int64_t endNs) {
        return buffer.readForDevice(frames, endNs, [](const int16_t *, uint32_t, uint32_t, uint32_t) {});
    };
    fill(); // nothing consumed yet: the pull times stand in
    EXPECT_EQ(mixer.clock().read().frames, 20u);

    const int64_t t = aul::MixerClock::nowNs() + 1000000 * kMs; // far from any pull time
    ASSERT_EQ(consume(10, t), 10u); // frame 10 is consumed next, at t
    fill();                         // writes frames 20..29, consumed from t + 10 ms
    auto r = mixer.clock().read();
    EXPECT_EQ(r.frames, 30u);
    EXPECT_EQ(r.blockFrames, 10u);
    EXPECT_EQ(r.blockStartNs, t + 10 * kMs - 20 * kMs);

    ASSERT_EQ(consume(30, t + 30 * kMs), 20u); // ran dry 10 ms before the end of the device's block
    fill();                                   // frames 30..49, consumed from t + 30 ms
    r = mixer.clock().read();
    EXPECT_EQ(r.frames, 50u);
    EXPECT_EQ(r.blockStartNs, t + 40 * kMs - 20 * kMs) << "the last piece, frames 40..49";

    buffer.flush(); // a restart: the last read says nothing about the frames written after it
    fill();
    EXPECT_EQ(mixer.clock().read().frames, 70u);
    EXPECT_LT(mixer.clock().read().blockStartNs, t) << "back on the pull times";
}

// Every reading of this clock is a later moment than the one before.
std::atomic<int64_t> g_clockReads{0};
int64_t advancingNowNs() { return (1000 + g_clockReads.fetch_add(1)) * 100 * kMs; }

int64_t blockStartOf(aul_handle h) {
    auto &mixer = static_cast<aul::Mixer &>(*aul::Registry::instance().findChannel(h));
    std::lock_guard lk(mixer.processMutex());
    return mixer.clock().read().blockStartNs;
}

// The mixers an offline pull goes through make the same frames at the same moment: the outermost one
// reads the clock as the pull begins, and each mixer below notes that reading.
TEST(MixerClock, AnOfflinePullNotesOneMomentForTheMixersItGoesThrough) {
    ASSERT_TRUE(aul_init(0, 44100, 0, nullptr));
    const auto mixer = [] { return aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP); };
    const aul_handle outer = mixer(), middle = mixer(), inner = mixer();
    ASSERT_TRUE(aul_mixer_add(middle, inner, 0));
    ASSERT_TRUE(aul_mixer_add(outer, middle, 0));
    aul::MixerClock::timeSource().store(advancingNowNs);
    std::vector<int16_t> block(441 * 2);
    ASSERT_EQ(aul_channel_get_data(outer, block.data(), 441 * 4), 441u * 4);
    aul::MixerClock::timeSource().store(nullptr);

    const int64_t start = blockStartOf(outer);
    EXPECT_NE(start, 0);
    EXPECT_EQ(blockStartOf(middle), start);
    EXPECT_EQ(blockStartOf(inner), start);
    aul_free();
}

} // namespace
