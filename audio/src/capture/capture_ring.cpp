// One-producer one-consumer capture buffer; see capture_ring.h for the overflow rule and why the
// samples are atomic.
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
    const size_t samples = static_cast<size_t>(count) * channels_;
    size_t slot = static_cast<size_t>(position % storageFrames_) * channels_;
    for (size_t i = 0; i < samples; ++i) {
        // Release (a plain store on x86): pairs with the reader's acquire load of the same sample.
        std::atomic_ref<int16_t>(storage_[slot]).store(from[i], std::memory_order_release);
        if (++slot == storage_.size()) slot = 0;
    }
}

void CaptureRing::copyOut(uint64_t position, int16_t *to, uint32_t count) {
    const size_t samples = static_cast<size_t>(count) * channels_;
    size_t slot = static_cast<size_t>(position % storageFrames_) * channels_;
    for (size_t i = 0; i < samples; ++i) {
        to[i] = std::atomic_ref<int16_t>(storage_[slot]).load(std::memory_order_acquire);
        if (++slot == storage_.size()) slot = 0;
    }
}

void CaptureRing::write(const int16_t *frames, uint32_t count) {
    uint64_t w = writePos_.load(std::memory_order_relaxed);
    while (count > 0) {
        const uint32_t chunk = std::min(count, slackFrames_);
        // Before any sample of the chunk: a reader that sees one of them (release/acquire per sample)
        // also sees this claim, and so knows which of its frames the chunk may have replaced.
        writeClaim_.store(w + chunk, std::memory_order_relaxed);
        copyIn(w, frames, chunk);
        w += chunk;
        writePos_.store(w, std::memory_order_release);
        frames += static_cast<size_t>(chunk) * channels_;
        count -= chunk;
    }
}

uint32_t CaptureRing::read(int16_t *out, uint32_t maxFrames) {
    uint64_t r = readPos_.load(std::memory_order_relaxed);
    const uint64_t w = writePos_.load(std::memory_order_acquire);
    if (w - r > capacityFrames_) {
        dropped_ += w - capacityFrames_ - r;
        r = w - capacityFrames_;
    }
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(w - r, maxFrames));
    if (n) {
        copyOut(r, out, n);
        // Frames older than this may have been overwritten while they were copied: a reader that
        // slow has lost them to overflow anyway.
        const uint64_t claim = writeClaim_.load(std::memory_order_relaxed);
        const uint64_t oldestIntact = claim > storageFrames_ ? claim - storageFrames_ : 0;
        if (oldestIntact > r) {
            const auto torn = static_cast<uint32_t>(std::min<uint64_t>(oldestIntact - r, n));
            std::memmove(out, out + static_cast<size_t>(torn) * channels_,
                         static_cast<size_t>(n - torn) * channels_ * sizeof(int16_t));
            n -= torn;
            r += torn;
            dropped_ += torn;
        }
    }
    readPos_.store(r + n, std::memory_order_release);
    return n;
}

uint32_t CaptureRing::availableFrames() const {
    const uint64_t r = readPos_.load(std::memory_order_acquire);
    const uint64_t w = writePos_.load(std::memory_order_acquire);
    return static_cast<uint32_t>(std::min<uint64_t>(w - r, capacityFrames_));
}

} // namespace aul
