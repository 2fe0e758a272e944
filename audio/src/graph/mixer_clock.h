// Where a mixer's output stands and when it produced its last block, so that a source can be placed at
// a moment given in time rather than in frames (aul_mixer_add_ex's start). One writer, the thread
// pulling the mixer (under its processing lock); readers on any thread take no lock and retry while a
// block's note is being written (a sequence count, odd while writing).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace aul {

class MixerClock {
public:
    struct Reading {
        uint64_t frames = 0;       // produced so far
        uint32_t blockFrames = 0;  // the last block's length (a burst of blocks counts as one)
        int64_t blockStartNs = 0;  // monotonic time that block was begun
    };

    // Pieces begun this close one after the other belong to one round: the update thread's rounds are
    // at least 5 ms apart.
    static constexpr int64_t kSameRoundNs = 2000000;

    // Pulling thread: a block of `frames` frames produced, begun at `startNs`. A block begun right
    // after the one before (a consumer topping its buffer up in several pieces in one go) continues it:
    // the block keeps its start and grows, so the pieces of one round read as the round they are.
    void noteBlock(uint32_t frames, int64_t startNs) {
        const uint32_t lastFrames = blockFrames_.load(std::memory_order_relaxed);
        const bool continues = lastFrames != 0 && startNs - lastPieceNs_ < kSameRoundNs &&
                               lastFrames + uint64_t{frames} <= UINT32_MAX;
        lastPieceNs_ = startNs;
        const uint32_t s = seq_.load(std::memory_order_relaxed);
        seq_.store(s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        frames_.store(frames_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
        blockFrames_.store(continues ? lastFrames + frames : frames, std::memory_order_relaxed);
        if (!continues) blockStartNs_.store(startNs, std::memory_order_relaxed);
        seq_.store(s + 2, std::memory_order_release);
    }

    // Any thread, lock-free.
    Reading read() const {
        for (;;) {
            const uint32_t before = seq_.load(std::memory_order_acquire);
            Reading r;
            r.frames = frames_.load(std::memory_order_relaxed);
            r.blockFrames = blockFrames_.load(std::memory_order_relaxed);
            r.blockStartNs = blockStartNs_.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if ((before & 1u) == 0 && seq_.load(std::memory_order_relaxed) == before) return r;
        }
    }

    // The monotonic clock the notes are taken on, in nanoseconds.
    static int64_t nowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    int64_t lastPieceNs_ = 0; // pulling thread only
    std::atomic<uint32_t> seq_{0};
    std::atomic<uint64_t> frames_{0};
    std::atomic<uint32_t> blockFrames_{0};
    std::atomic<int64_t> blockStartNs_{0};
};

} // namespace aul
