// Shared channel behaviour: pulling through the chain and sinks, playback fills, release.
#include "graph/channel.h"

#include <algorithm>

#include "common/error.h"
#include "graph/graph_limits.h"
#include "graph/playback_buffer.h"

namespace aul {

Channel::Channel(aul_handle handle, uint32_t kind, uint32_t rateHz, uint32_t chans, uint32_t flags)
    : handle_(handle), kind_(kind), rateHz_(rateHz), chans_(chans), flags_(flags),
      attributes_(static_cast<float>(rateHz)) {}

// Defined here because the header only forward-declares PlaybackBuffer, and destroying playback_
// needs the complete type.
Channel::~Channel() = default;

uint32_t Channel::pullLocked(int16_t *out, uint32_t frames) {
    if (freed_ || stopped_ || frames == 0) return 0;
    frames = std::min(frames, kMaxBlockFrames);
    const uint32_t n = produce(out, frames);
    // With nothing produced, the chain and sinks are skipped, so no DSP callback sees an empty
    // block.
    if (n == 0) return 0;
    chain_.run(handle_, out, n, chans_, rateHz_);
    // Sinks run after the chain, so they receive the processed samples, and just the n frames
    // produced.
    for (const SinkEntry &s : sinks_) s.sink->consume(out, n, chans_, rateHz_);
    return n;
}

bool Channel::endedLocked() const { return freed_ || stopped_ || sourceEndedLocked(); }

void Channel::releaseLocked(std::vector<ChainEntry> *chain, std::vector<SinkEntry> *sinks) {
    freed_ = true;
    // Swapping destroys nothing under the lock, but whatever the caller's vectors hold moves into
    // the channel, so pass them empty.
    chain_.swap(*chain);
    sinks_.swap(*sinks);
    releaseResourcesLocked();
}

bool Channel::lengthFramesLocked(uint64_t *) { return fail(AUL_ERROR_NOTAVAIL, false); }

void Channel::attachPlayback(std::unique_ptr<PlaybackBuffer> buffer) { playback_ = std::move(buffer); }

} // namespace aul
