// What a decode mixer (the master mix, in the program's wiring) produced, block by block, with the
// engine's position when each block was pulled (pieces pulled in one go follow one another): set `record` as a DSP on the mixer with the tape as its
// user data. Interleaved stereo int16.
// Header only: the engine tests and the benchmarks that use it link the engine's binding; the fixture
// library does not.
#pragma once

#include "aul.h"
#include "tambrel/TambrelBinding.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_fixtures {

class MasterTape {
public:
    // All room is reserved here: the DSP runs on the layer's update thread and must not allocate.
    MasterTape(uint32_t rateHz, uint32_t seconds, size_t maxBlocks)
        : framesPerMs_(rateHz / 1000.0)
        , samples_(static_cast<size_t>(rateHz) * 2 * seconds)
        , blocks_(maxBlocks)
    {
    }

    // Update thread. What does not fit is dropped.
    static void record(aul_fxh, aul_handle, void *buffer, uint32_t lengthBytes, void *user)
    {
        auto *self = static_cast<MasterTape *>(user);
        const uint64_t first = self->frames_.load(std::memory_order_relaxed);
        const size_t block = self->blockCount_.load(std::memory_order_relaxed);
        const uint64_t count = lengthBytes / 4u;
        if ((first + count) * 2 > self->samples_.size() || block >= self->blocks_.size())
            return;
        // Pieces pulled in one go (a buffer topped up in two pieces at once) follow one another in time
        // rather than all starting at the same moment.
        const int32_t pulledAtMs = tambrel::player_GetTimePos();
        double positionMs = pulledAtMs;
        if (block > 0 && pulledAtMs - self->blocks_[block - 1].pulledAtMs <= 2) {
            const Block &previous = self->blocks_[block - 1];
            positionMs = previous.positionMs + static_cast<double>(first - previous.firstFrame) / self->framesPerMs_;
        }
        self->blocks_[block] = Block{first, positionMs, pulledAtMs};
        const auto *in = static_cast<const int16_t *>(buffer);
        std::copy(in, in + count * 2, self->samples_.begin() + static_cast<ptrdiff_t>(first * 2));
        self->blockCount_.store(block + 1, std::memory_order_release);
        self->frames_.store(first + count, std::memory_order_release);
    }

    uint64_t frames() const { return frames_.load(std::memory_order_acquire); }
    int16_t left(uint64_t frame) const { return samples_[frame * 2]; }
    int16_t right(uint64_t frame) const { return samples_[frame * 2 + 1]; }

    // The engine's position when that frame was pulled.
    double pulledAtMs(uint64_t frame) const
    {
        const auto end = blocks_.begin() + static_cast<ptrdiff_t>(blockCount_.load(std::memory_order_acquire));
        const auto next = std::upper_bound(blocks_.begin(), end, frame, [](uint64_t f, const Block &b) { return f < b.firstFrame; });
        const Block &b = next == blocks_.begin() ? blocks_[0] : *(next - 1);
        return b.positionMs + static_cast<double>(frame - b.firstFrame) / framesPerMs_;
    }
    // The first frame pulled at or after an engine position; frames() when none was.
    uint64_t frameAt(double positionMs) const
    {
        const size_t count = blockCount_.load(std::memory_order_acquire);
        const uint64_t total = frames();
        for (size_t b = 0; b < count; ++b) {
            const uint64_t end = b + 1 < count ? blocks_[b + 1].firstFrame : total;
            const double lastMs = blocks_[b].positionMs + static_cast<double>(end - 1 - blocks_[b].firstFrame) / framesPerMs_;
            if (lastMs < positionMs)
                continue;
            const double into = std::ceil((positionMs - blocks_[b].positionMs) * framesPerMs_);
            return blocks_[b].firstFrame + static_cast<uint64_t>(std::max(0.0, into));
        }
        return total;
    }
    int16_t leftAtMs(double positionMs) const { return left(frameAt(positionMs)); }
    // The first frame from `frame` on where either side is not silent; frames() when none is.
    uint64_t firstSoundFrom(uint64_t frame) const
    {
        const uint64_t total = frames();
        while (frame < total && left(frame) == 0 && right(frame) == 0)
            ++frame;
        return frame;
    }

private:
    struct Block {
        uint64_t firstFrame;
        double positionMs;
        int32_t pulledAtMs;
    };
    double framesPerMs_;
    std::vector<int16_t> samples_;
    std::vector<Block> blocks_;
    std::atomic<uint64_t> frames_{0};
    std::atomic<size_t> blockCount_{0};
};

} // namespace testing_fixtures
