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
    // Producer and consumer both excluded: drops everything.
    void clear();

private:
    const uint32_t capacityFrames_;
    const uint32_t chans_;
    std::vector<int16_t> data_;
    std::atomic<uint64_t> writePos_{0};
    std::atomic<uint64_t> readPos_{0};
};

} // namespace aul
