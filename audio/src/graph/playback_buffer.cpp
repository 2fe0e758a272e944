// Playback ring, device-rate conversion and device-side reading; see playback_buffer.h.
#include "graph/playback_buffer.h"

#include <algorithm>
#include <mutex>

#include "graph/channel.h"
#include "graph/graph_limits.h"
#include "graph/sample_convert.h"

namespace aul {

PlaybackBuffer::PlaybackBuffer(Channel *owner, uint32_t capacityFrames, uint32_t deviceRateHz)
    : owner_(owner), capacityFrames_(std::max(capacityFrames, 1u)), deviceRateHz_(deviceRateHz),
      ringChans_(owner->rateHz() == deviceRateHz ? owner->chans() : std::min(owner->chans(), 2u)),
      deviceChans_(std::min(owner->chans(), 2u)), ring_(static_cast<size_t>(capacityFrames_) * ringChans_) {
    if (owner->rateHz() != deviceRateHz) {
        pullScratch_.resize(static_cast<size_t>(kMaxBlockFrames) * owner->chans());
        convertScratch_.resize(static_cast<size_t>(kMaxBlockFrames) * ringChans_);
        makeResampler();
    }
}

void PlaybackBuffer::makeResampler() {
    resampler_ = std::make_unique<Resampler>(owner_->rateHz(), deviceRateHz_, ringChans_, kMaxBlockFrames,
                                             &PlaybackBuffer::pullThunk, this);
    silentTailFrames_ = 0;
}

uint32_t PlaybackBuffer::bufferedFrames() const {
    return static_cast<uint32_t>(writePos_.load(std::memory_order_acquire) - readPos_.load(std::memory_order_acquire));
}

int16_t *PlaybackBuffer::writeRegion(uint32_t *contiguousFrames) {
    const uint64_t w = writePos_.load(std::memory_order_relaxed);
    const uint64_t r = readPos_.load(std::memory_order_acquire);
    const uint32_t free = capacityFrames_ - static_cast<uint32_t>(w - r);
    const uint32_t index = static_cast<uint32_t>(w % capacityFrames_);
    *contiguousFrames = std::min(free, capacityFrames_ - index);
    return ring_.data() + static_cast<size_t>(index) * ringChans_;
}

void PlaybackBuffer::commit(uint32_t frames) {
    if (frames) writePos_.store(writePos_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

uint32_t PlaybackBuffer::pullThunk(void *selfPtr, float *out, uint32_t frames) {
    auto *self = static_cast<PlaybackBuffer *>(selfPtr);
    Channel &ch = *self->owner_;
    const uint32_t chans = ch.chans();
    const uint32_t got = ch.pullLocked(self->pullScratch_.data(), std::min(frames, self->pullLimitFrames_));
    for (uint32_t i = 0; i < got; ++i)
        for (uint32_t c = 0; c < self->ringChans_; ++c)
            out[i * self->ringChans_ + c] = self->pullScratch_[static_cast<size_t>(i) * chans + c];
    if (got < frames && ch.endedLocked()) self->silentTailFrames_ += frames - got;
    return got;
}

void PlaybackBuffer::fillLocked(uint32_t periodMs) {
    const uint32_t periodFrames =
        std::clamp<uint32_t>(static_cast<uint32_t>(uint64_t{deviceRateHz_} * periodMs / 1000), 1u, kMaxBlockFrames);
    pullLimitFrames_ =
        std::clamp<uint32_t>(static_cast<uint32_t>(uint64_t{owner_->rateHz()} * periodMs / 1000), 1u, kMaxBlockFrames);
    for (;;) {
        uint32_t contiguous = 0;
        int16_t *region = writeRegion(&contiguous);
        const uint32_t want = std::min(contiguous, periodFrames);
        if (want == 0) return;
        if (!resampler_) {
            const uint32_t got = owner_->pullLocked(region, want);
            commit(got);
            if (got < want) return; // ended, stopped or stalled: nothing more this round
            continue;
        }
        // Once the owner has ended and the converter's history has run out, there is nothing left to
        // play; a second of padding is far more than the filter holds.
        if (silentTailFrames_ > owner_->rateHz()) return;
        resampler_->output(convertScratch_.data(), want);
        const size_t n = static_cast<size_t>(want) * ringChans_;
        for (size_t i = 0; i < n; ++i) region[i] = floatToInt16(convertScratch_[i]);
        commit(want);
    }
}

void PlaybackBuffer::resetLocked() {
    flush();
    if (resampler_) makeResampler();
}

void PlaybackBuffer::flush() {
    std::lock_guard lk(readLock_);
    readPos_.store(writePos_.load(std::memory_order_acquire), std::memory_order_release);
}

void PlaybackBuffer::readForDevice(float *out, uint32_t frames) {
    std::lock_guard lk(readLock_);
    const uint64_t r = readPos_.load(std::memory_order_relaxed);
    const uint64_t w = writePos_.load(std::memory_order_acquire);
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, w - r));
    for (uint32_t i = 0; i < n; ++i) {
        const int16_t *frame = ring_.data() + static_cast<size_t>((r + i) % capacityFrames_) * ringChans_;
        for (uint32_t c = 0; c < deviceChans_; ++c) out[i * deviceChans_ + c] = frame[c];
    }
    std::fill(out + static_cast<size_t>(n) * deviceChans_, out + static_cast<size_t>(frames) * deviceChans_, 0.0f);
    readPos_.store(r + n, std::memory_order_release);
}

} // namespace aul
