// The mixer clock with the pull times given: pieces begun within a couple of milliseconds of each other
// are one round, later ones a round of their own, and a round's start comes from the averaged footing.
#include <gtest/gtest.h>

#include "graph/mixer_clock.h"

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

} // namespace
