// SPSC frame ring; see frame_ring.h.
#include "graph/frame_ring.h"

#include <algorithm>
#include <cstring>

namespace aul {

// Both positions count frames since the ring was made and never step back, so their difference is
// the fill, and a full ring differs from an empty one without a spare slot; the modulo by the
// capacity gives the slot. The producer asks writeRegion, fills the region and commits, while the
// consumer advances by reading or dropping.
FrameRing::FrameRing(uint32_t capacityFrames, uint32_t chans)
    : capacityFrames_(std::max(capacityFrames, 1u)), chans_(chans), data_(static_cast<size_t>(capacityFrames_) * chans) {}

uint32_t FrameRing::availableFrames() const {
    return static_cast<uint32_t>(writePos_.load(std::memory_order_acquire) - readPos_.load(std::memory_order_acquire));
}

uint32_t FrameRing::freeFrames() const { return capacityFrames_ - availableFrames(); }

// With capacity 8, w = 14 and r = 9, three slots are free but only two lie before the end; after a
// commit of 2, the next call offers the last one at index 0.
int16_t *FrameRing::writeRegion(uint32_t *contiguousFrames) {
    const uint64_t w = writePos_.load(std::memory_order_relaxed);
    const uint64_t r = readPos_.load(std::memory_order_acquire);
    const uint32_t free = capacityFrames_ - static_cast<uint32_t>(w - r);
    const uint32_t index = static_cast<uint32_t>(w % capacityFrames_);
    *contiguousFrames = std::min(free, capacityFrames_ - index);
    return data_.data() + static_cast<size_t>(index) * chans_;
}

void FrameRing::commit(uint32_t frames) {
    // The release store makes the samples visible before the count that announces them.
    if (frames) writePos_.store(writePos_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

uint32_t FrameRing::read(int16_t *out, uint32_t frames) {
    const uint64_t r = readPos_.load(std::memory_order_relaxed);
    const uint64_t w = writePos_.load(std::memory_order_acquire);
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, w - r));
    const uint32_t index = static_cast<uint32_t>(r % capacityFrames_);
    const uint32_t first = std::min(n, capacityFrames_ - index);
    std::memcpy(out, data_.data() + static_cast<size_t>(index) * chans_, static_cast<size_t>(first) * chans_ * 2);
    // Copies nothing unless the run wraps.
    std::memcpy(out + static_cast<size_t>(first) * chans_, data_.data(), static_cast<size_t>(n - first) * chans_ * 2);
    // Last, since the producer may overwrite these slots once it sees the new position.
    readPos_.store(r + n, std::memory_order_release);
    return n;
}

void FrameRing::dropUntil(uint64_t mark) {
    // A mark already passed changes nothing.
    if (readPos_.load(std::memory_order_relaxed) < mark) readPos_.store(mark, std::memory_order_release);
}

void FrameRing::clear() { readPos_.store(writePos_.load(std::memory_order_acquire), std::memory_order_release); }

} // namespace aul
