// The buffer between a capture device thread and whoever reads the recording: one producer, one
// consumer, neither ever waits. When the reader falls behind by more than the capacity, the oldest
// frames are the ones lost, so what is read after a stall is always the most recent audio.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace aul {

class CaptureRing {
public:
    // capacityFrames: what a reader can find buffered at most (2000 ms for recordings).
    CaptureRing(uint32_t channels, uint32_t capacityFrames);

    CaptureRing(const CaptureRing &) = delete;
    CaptureRing &operator=(const CaptureRing &) = delete;

    uint32_t channels() const { return channels_; }
    uint32_t capacityFrames() const { return capacityFrames_; }

    // Capture thread (real-time): appends whole frames. Never blocks or allocates.
    void write(const int16_t *frames, uint32_t count);
    // Reading thread (one at a time): up to maxFrames of the oldest frames still held. Never blocks.
    uint32_t read(int16_t *out, uint32_t maxFrames);
    // Any thread.
    uint32_t availableFrames() const;
    // Frames lost to overflow so far (any thread; a statistic).
    uint64_t droppedFrames() const { return dropped_.load(std::memory_order_relaxed); }

private:
    void copyIn(uint64_t position, const int16_t *from, uint32_t count);
    void copyOut(uint64_t position, int16_t *to, uint32_t count) const;

    static constexpr uint64_t kNotReading = UINT64_MAX;

    const uint32_t channels_;
    const uint32_t capacityFrames_;
    // Storage runs this far beyond the capacity. A reader only copies frames newer than
    // (write position - capacity), and a single write never spans more than the slack, so a write that
    // started before the reader looked cannot reach the frames being copied.
    const uint32_t slackFrames_;
    const uint64_t storageFrames_;
    std::vector<int16_t> storage_;

    // Positions count frames since the start and never wrap (64 bits).
    std::atomic<uint64_t> writePos_{0};
    std::atomic<uint64_t> readPos_{0};
    // Where a read in progress copies from, so that a writer that has run a long way ahead while the
    // reader was preempted drops its own block rather than overwrite frames being copied.
    std::atomic<uint64_t> readingFrom_{kNotReading};
    std::atomic<uint64_t> dropped_{0};
};

} // namespace aul
