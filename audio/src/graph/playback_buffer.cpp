// Playback ring, device-rate conversion and device-side reading; see playback_buffer.h.
#include "graph/playback_buffer.h"

#include <algorithm>
#include <mutex>

#include "graph/block_time.h"
#include "graph/channel.h"
#include "graph/graph_limits.h"
#include "aul_sample_convert.h"

namespace aul {

namespace {

uint32_t framesInPeriod(uint32_t rateHz, uint32_t periodMs) {
    return std::clamp<uint32_t>(static_cast<uint32_t>(uint64_t{rateHz} * periodMs / 1000), 1u, kMaxBlockFrames);
}

} // namespace

PlaybackBuffer::PlaybackBuffer(Channel *owner, uint32_t capacityFrames, uint32_t deviceRateHz, uint32_t periodMs)
    : owner_(owner), capacityFrames_(std::max(capacityFrames, 1u)), deviceRateHz_(deviceRateHz),
      ringChans_(owner->rateHz() == deviceRateHz ? owner->chans() : std::min(owner->chans(), 2u)),
      deviceChans_(std::min(owner->chans(), 2u)), ring_(capacityFrames_, ringChans_),
      pullLimitFrames_(framesInPeriod(owner->rateHz(), periodMs)) {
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

uint32_t PlaybackBuffer::bufferedFrames() const { return ring_.availableFrames(); }

uint32_t PlaybackBuffer::pullThunk(void *selfPtr, float *out, uint32_t frames) {
    auto *self = static_cast<PlaybackBuffer *>(selfPtr);
    Channel &ch = *self->owner_;
    const uint32_t chans = ch.chans();
    // The converter asks for what its filter needs next: a frame or so more than a period while
    // playing, much more as it is made. All of it comes from the owner, in blocks of between one and
    // two periods, so that its DSPs see blocks of about the length they would unconverted; only a stall
    // or the end leaves the request short (the converter pads that with silence, so taking less here
    // would put silence in the middle of the sound).
    const uint32_t blocks = std::max(frames / self->pullLimitFrames_, 1u);
    uint32_t got = 0;
    for (uint32_t b = 0; b < blocks && got < frames; ++b) {
        const uint32_t want = (frames - got) / (blocks - b);
        const uint32_t n = ch.pullLocked(self->pullScratch_.data(), want);
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t c = 0; c < self->ringChans_; ++c)
                out[(got + i) * self->ringChans_ + c] = self->pullScratch_[static_cast<size_t>(i) * chans + c];
        got += n;
        if (n < want) break;
    }
    if (got < frames && ch.endedLocked()) self->silentTailFrames_ += frames - got;
    return got;
}

void PlaybackBuffer::fillLocked(uint32_t periodMs) {
    const uint32_t periodFrames = framesInPeriod(deviceRateHz_, periodMs);
    pullLimitFrames_ = framesInPeriod(owner_->rateHz(), periodMs);
    fillRing(periodFrames);
    ownerEnded_.store(owner_->endedLocked(), std::memory_order_release);
}

void PlaybackBuffer::fillRing(uint32_t periodFrames) {
    for (;;) {
        uint32_t contiguous = 0;
        int16_t *region = ring_.writeRegion(&contiguous);
        const uint32_t want = std::min(contiguous, periodFrames);
        if (want == 0) return;
        if (!resampler_) {
            // The owner's mixers note when this block is due rather than when it happens to be pulled.
            const BlockDueScope due(dueNsOfNextWrite());
            const uint32_t got = owner_->pullLocked(region, want);
            ring_.commit(got);
            if (got < want) return; // ended, stopped or stalled: nothing more this round
            continue;
        }
        // Once the owner has ended and the converter's history has run out, there is nothing left to
        // play; a second of padding is far more than the filter holds.
        if (silentTailFrames_ > owner_->rateHz()) return;
        resampler_->output(convertScratch_.data(), want);
        const size_t n = static_cast<size_t>(want) * ringChans_;
        for (size_t i = 0; i < n; ++i) region[i] = floatToInt16(convertScratch_[i]);
        ring_.commit(want);
    }
}

int64_t PlaybackBuffer::dueNsOfNextWrite() {
    uint64_t readFrame = 0;
    int64_t readNs = 0;
    {
        std::lock_guard lk(readLock_);
        readFrame = nextReadFrame_;
        readNs = nextReadNs_;
    }
    if (readNs == 0) return 0;
    const uint64_t write = ring_.written();
    // Frames written after the device's last read are consumed one after the other from its next one.
    const int64_t ahead = static_cast<int64_t>(write - readFrame) - static_cast<int64_t>(capacityFrames_);
    const int64_t dueNs = readNs + ahead * 1000000000ll / static_cast<int64_t>(deviceRateHz_);
    return dueNs == 0 ? 1 : dueNs;
}

void PlaybackBuffer::resetLocked() {
    flush();
    if (resampler_) makeResampler();
}

void PlaybackBuffer::flush() {
    std::lock_guard lk(readLock_);
    ring_.clear();
    // What the device read last says nothing about when the frames written from now on are consumed.
    nextReadNs_ = 0;
}

} // namespace aul
