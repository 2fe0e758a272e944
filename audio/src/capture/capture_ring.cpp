// One-producer one-consumer capture buffer; see capture_ring.h for the overflow rule.
#include "capture/capture_ring.h"

#include <algorithm>
#include <cstring>

namespace aul {

CaptureRing::CaptureRing(uint32_t channels, uint32_t capacityFrames)
    : channels_(channels ? channels : 1),
      capacityFrames_(capacityFrames ? capacityFrames : 1),
      slackFrames_(std::max<uint32_t>(capacityFrames_ / 4, 1)),
      storageFrames_(static_cast<uint64_t>(capacityFrames_) + slackFrames_),
      storage_(storageFrames_ * channels_) {}

void CaptureRing::copyIn(uint64_t position, const int16_t *from, uint32_t count) {
    const uint64_t start = position % storageFrames_;
    const uint64_t first = std::min<uint64_t>(count, storageFrames_ - start);
    std::memcpy(&storage_[start * channels_], from, first * channels_ * sizeof(int16_t));
    if (first < count)
        std::memcpy(storage_.data(), from + first * channels_, (count - first) * channels_ * sizeof(int16_t));
}

void CaptureRing::copyOut(uint64_t position, int16_t *to, uint32_t count) const {
    const uint64_t start = position % storageFrames_;
    const uint64_t first = std::min<uint64_t>(count, storageFrames_ - start);
    std::memcpy(to, &storage_[start * channels_], first * channels_ * sizeof(int16_t));
    if (first < count)
        std::memcpy(to + first * channels_, storage_.data(), (count - first) * channels_ * sizeof(int16_t));
}

void CaptureRing::write(const int16_t *frames, uint32_t count) {
    while (count > 0) {
        const uint32_t chunk = std::min(count, slackFrames_);
        const uint64_t w = writePos_.load(std::memory_order_relaxed);
        const uint64_t readingFrom = readingFrom_.load(std::memory_order_seq_cst);
        if (readingFrom != kNotReading && w + chunk > readingFrom + storageFrames_) {
            // Only when a reader stalled mid-copy for longer than the slack: its frames win.
            dropped_.fetch_add(chunk, std::memory_order_relaxed);
        } else {
            copyIn(w, frames, chunk);
            writePos_.store(w + chunk, std::memory_order_seq_cst);
        }
        frames += static_cast<size_t>(chunk) * channels_;
        count -= chunk;
    }
}

uint32_t CaptureRing::read(int16_t *out, uint32_t maxFrames) {
    uint64_t r = readPos_.load(std::memory_order_relaxed);
    const uint64_t w0 = writePos_.load(std::memory_order_seq_cst);
    if (w0 - r > capacityFrames_) r = w0 - capacityFrames_;
    readingFrom_.store(r, std::memory_order_seq_cst);
    // The writer may have moved on before it saw the claim; clamp again against where it is now.
    // Raising r after the claim is safe: the claim only ever holds the writer back further.
    const uint64_t w = writePos_.load(std::memory_order_seq_cst);
    if (w - r > capacityFrames_) r = w - capacityFrames_;
    const uint64_t skipped = r - readPos_.load(std::memory_order_relaxed);
    if (skipped) dropped_.fetch_add(skipped, std::memory_order_relaxed);

    const auto n = static_cast<uint32_t>(std::min<uint64_t>(w - r, maxFrames));
    if (n) copyOut(r, out, n);
    readPos_.store(r + n, std::memory_order_release);
    readingFrom_.store(kNotReading, std::memory_order_seq_cst);
    return n;
}

uint32_t CaptureRing::availableFrames() const {
    const uint64_t r = readPos_.load(std::memory_order_acquire);
    const uint64_t w = writePos_.load(std::memory_order_acquire);
    return static_cast<uint32_t>(std::min<uint64_t>(w - r, capacityFrames_));
}

} // namespace aul
