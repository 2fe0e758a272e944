// Where a mixer's output stands and when it produced its last block, so that a source can be placed at
// a moment given in time rather than in frames (aul_mixer_add_ex's start). One writer, the thread
// pulling the mixer (under its processing lock); readers on any thread take a spin lock held for a
// few instructions.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "graph/spin_lock.h"

namespace aul {

class MixerClock {
public:
    struct Reading {
        uint64_t frames = 0;       // produced so far
        uint32_t blockFrames = 0;  // the last block's length (a burst of blocks counts as one)
        int64_t blockStartNs = 0;  // monotonic time of the block's first frame
    };

    // Pieces begun this close one after the other belong to one round: the update thread's rounds are
    // at least 5 ms apart.
    static constexpr int64_t kSameRoundNs = 2000000;
    // A round this far off the average footing is a new footing (the consumer stalled, or pulled
    // faster than real time); nearer ones move the average by 1/kFootingAveraging of their distance.
    static constexpr int64_t kNewFootingNs = 50000000;
    static constexpr int64_t kFootingAveraging = 8;

    explicit MixerClock(uint32_t rateHz) : rateHz_(rateHz) {}

    // Pulling thread: a block of `frames` frames produced, begun at `startNs`. A block begun right
    // after the one before (a consumer topping its buffer up in several pieces in one go) continues it:
    // the block keeps its start and grows, so the pieces of one round read as the round they are.
    //
    // Where a round begins in time is taken from the rounds' average footing (the moment its frame 0
    // would have had, by the round) rather than from the round alone: a round the machine held up or
    // let through early is the same frames at the same moments, and the next one comes back to time.
    //
    // With `exact`, `startNs` is not when the block happened to be pulled but when it is due, taken from
    // the frames the device has consumed: it is the block's start as it stands, with no averaging and no
    // grouping, and the footing is the one it gives (so a stall or an underrun leaves nothing stale).
    void noteBlock(uint32_t frames, int64_t startNs, bool exact = false) {
        const uint64_t before = frames_;
        if (exact) {
            footingNs_ = startNs - framesToNs(before);
            roundsAveraged_ = kFootingAveraging;
            lastPieceNs_ = 0;
            std::lock_guard lk(lock_);
            frames_ = before + frames;
            blockFrames_ = frames;
            blockStartNs_ = startNs;
            return;
        }
        const uint32_t lastFrames = blockFrames_;
        const bool continues = lastFrames != 0 && startNs - lastPieceNs_ < kSameRoundNs &&
                               lastFrames + uint64_t{frames} <= UINT32_MAX;
        lastPieceNs_ = startNs;
        int64_t blockStartNs = blockStartNs_;
        if (!continues) {
            const int64_t footingNs = startNs - framesToNs(before);
            const int64_t off = footingNs - footingNs_;
            // A new footing: the first round, or the consumer stalled. The round after it starts the
            // average afresh too (a consumer's first round fills its whole buffer, and puts frame 0 a
            // buffer's length before the rounds after it do); the next ones build a plain mean until
            // the average has its full length.
            if (lastFrames == 0 || off > kNewFootingNs || off < -kNewFootingNs) {
                footingNs_ = footingNs;
                roundsAveraged_ = 0;
            } else if (roundsAveraged_ == 0) {
                footingNs_ = footingNs;
                roundsAveraged_ = 1;
            } else {
                if (roundsAveraged_ < kFootingAveraging) ++roundsAveraged_;
                footingNs_ += off / roundsAveraged_;
            }
            blockStartNs = footingNs_ + framesToNs(before);
        }
        std::lock_guard lk(lock_);
        frames_ = before + frames;
        blockFrames_ = continues ? lastFrames + frames : frames;
        blockStartNs_ = blockStartNs;
    }

    // Any thread; a spin lock held for three stores at most.
    Reading read() const {
        std::lock_guard lk(lock_);
        return Reading{frames_, blockFrames_, blockStartNs_};
    }

    // The monotonic clock the notes are taken on, in nanoseconds: the system's, or the one a test set
    // to run the layer's mixers in lockstep with a clock of its own.
    static int64_t nowNs() {
        if (int64_t (*source)() = timeSource().load(std::memory_order_acquire)) return source();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static std::atomic<int64_t (*)()> &timeSource() {
        static std::atomic<int64_t (*)()> source{nullptr};
        return source;
    }

private:
    int64_t framesToNs(uint64_t frames) const {
        return static_cast<int64_t>(frames / rateHz_ * 1000000000ull + frames % rateHz_ * 1000000000ull / rateHz_);
    }

    const uint32_t rateHz_;
    // Pulling thread only.
    int64_t lastPieceNs_ = 0;
    int64_t footingNs_ = 0; // average moment frame 0 would have been produced, by recent rounds
    int64_t roundsAveraged_ = 0;
    mutable SpinLock lock_;
    uint64_t frames_ = 0;       // written under lock_ by the pulling thread, which alone reads it
    uint32_t blockFrames_ = 0;  // without the lock
    int64_t blockStartNs_ = 0;
};

} // namespace aul
