// The buffer between a capture device thread and whoever reads the recording: one producer, one
// consumer, neither ever waits and the writer never loses a frame. When the reader falls behind by
// more than the capacity, the oldest frames are the ones lost, so what is read after a stall is
// always the most recent audio.
//
// The writer may overwrite frames while a slow reader is copying them (the reader is the one that
// fell behind). Samples are therefore accessed atomically, and the writer announces how far it is
// about to write before it writes: a reader checks that announcement after copying and discards the
// prefix that may have been overwritten meanwhile (a sequence lock, without the retry).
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
    // Frames lost to overflow so far (reading thread; a statistic).
    uint64_t droppedFrames() const { return dropped_; }

private:
    void copyIn(uint64_t position, const int16_t *from, uint32_t count);
    void copyOut(uint64_t position, int16_t *to, uint32_t count);

    const uint32_t channels_;
    const uint32_t capacityFrames_;
    // Storage runs this far beyond the capacity and a single write never spans more, so a write in
    // progress cannot reach the frames a reader starting now will copy.
    const uint32_t slackFrames_;
    const uint64_t storageFrames_;
    std::vector<int16_t> storage_; // accessed through std::atomic_ref only

    // Positions count frames since the start and never wrap (64 bits).
    std::atomic<uint64_t> writeClaim_{0}; // how far the write in progress reaches
    std::atomic<uint64_t> writePos_{0};   // how far writes are complete
    std::atomic<uint64_t> readPos_{0};
    uint64_t dropped_ = 0;
};

} // namespace aul
