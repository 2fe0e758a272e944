// A single-producer single-consumer ring of interleaved int16 frames. The producer and the consumer
// each need their own exclusion (the owner's locks provide it); clear() needs both.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace aul {

class FrameRing {
public:
    FrameRing(uint32_t capacityFrames, uint32_t chans);

    uint32_t capacityFrames() const { return capacityFrames_; }
    uint32_t availableFrames() const;
    uint32_t freeFrames() const;

    // Producer: where the next frames go and how many fit there without wrapping; then commit.
    int16_t *writeRegion(uint32_t *contiguousFrames);
    void commit(uint32_t frames);
    // Consumer: copies up to `frames` frames out.
    uint32_t read(int16_t *out, uint32_t frames);
    // Consumer: hands up to `frames` frames to fn(const int16_t *run, uint32_t at, uint32_t n) in at most
    // two runs of contiguous frames (`at`: the run's first frame, counted from the first one handed),
    // then releases them; returns how many there were.
    template <class Fn>
    uint32_t consumeRuns(uint32_t frames, Fn &&fn) {
        const uint64_t r = readPos_.load(std::memory_order_relaxed);
        const uint64_t w = writePos_.load(std::memory_order_acquire);
        const auto n = static_cast<uint32_t>(w - r < frames ? w - r : frames);
        const auto index = static_cast<uint32_t>(r % capacityFrames_);
        const uint32_t first = n < capacityFrames_ - index ? n : capacityFrames_ - index;
        if (first) fn(data_.data() + static_cast<size_t>(index) * chans_, 0u, first);
        if (n > first) fn(data_.data(), first, n - first);
        readPos_.store(r + n, std::memory_order_release);
        return n;
    }
    // Consumer: asks the processor for the positions, and with `data` for the next frames to be read.
    void prefetchPositions() const {
        __builtin_prefetch(&writePos_);
        __builtin_prefetch(&readPos_);
    }
    void prefetchNextFrames() const {
        const uint64_t r = readPos_.load(std::memory_order_relaxed);
        __builtin_prefetch(data_.data() + static_cast<size_t>(r % capacityFrames_) * chans_);
    }
    // Consumer excluded (the producer may go on): drops everything written so far.
    void clear();
    // Consumer: frames read (or dropped) since the ring was made: the next one to be read.
    uint64_t readPosition() const { return readPos_.load(std::memory_order_relaxed); }
    // Producer: frames written since the ring was made (a mark for dropUntil).
    uint64_t written() const { return writePos_.load(std::memory_order_relaxed); }
    // Consumer excluded (the producer may go on): drops the frames written before `mark`, those not
    // read yet.
    void dropUntil(uint64_t mark);

private:
    const uint32_t capacityFrames_;
    const uint32_t chans_;
    std::vector<int16_t> data_;
    std::atomic<uint64_t> writePos_{0};
    std::atomic<uint64_t> readPos_{0};
};

} // namespace aul
