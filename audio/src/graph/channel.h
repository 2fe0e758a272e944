// A channel: anything with a handle that produces 16-bit interleaved audio (file stream, user stream,
// mixer, recording). The base class holds what every kind shares: format, the processing lock that
// serialises its pulls, the DSP/effect chain, the sinks, the attributes its consumer applies, and for
// playing channels the playback buffer the update thread keeps full.
//
// Locking: a pull holds the channel's processing lock for one block; pulling a mixer takes its
// sources' processing locks inside its own (always parent before child). Structural changes (chain,
// sinks, mixer membership) are made by API threads holding the graph's structure lock; they build new
// lists outside the processing lock and swap them in under it, which also waits for the block in
// progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "aul.h"
#include "graph/attributes.h"
#include "graph/chain.h"
#include "graph/host_hooks.h"
#include "graph/process_lock.h"

namespace aul {

class Mixer;
class PlaybackBuffer;

// A block handed from a source to the mixer pulling it: `frames` frames of the source's format, either
// int16 samples (`pcm`) or, from a mixer whose own blocks no DSP, effect or sink sees, its sum as floats
// already rounded and clipped to int16 values (`sum`), which the next mixer takes without a conversion
// to int16 and back.
struct BlockView {
    const int16_t *pcm = nullptr;
    const float *sum = nullptr;
    uint32_t frames = 0;
};

struct SinkEntry {
    uint32_t id = 0;
    std::shared_ptr<BlockSink> sink;
};

class Channel {
public:
    Channel(aul_handle handle, uint32_t kind, uint32_t rateHz, uint32_t chans, uint32_t flags);
    virtual ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    aul_handle handle() const { return handle_; }
    uint32_t kind() const { return kind_; }
    uint32_t rateHz() const { return rateHz_; }
    uint32_t chans() const { return chans_; }
    uint32_t flags() const { return flags_; }
    uint32_t frameBytes() const { return chans_ * 2; }
    bool decoding() const { return (flags_ & AUL_STREAM_DECODE) != 0; }

    ProcessLock &processMutex() { return processMutex_; }
    Attributes &attributes() { return attributes_; }

    // Pulling thread, processing lock held: up to `frames` (at most kMaxBlockFrames) frames into `out`,
    // run through the chain and handed to the sinks. Fewer frames mean the end or a stall;
    // endedLocked() tells which.
    uint32_t pullLocked(int16_t *out, uint32_t frames);
    // Pulling thread, processing lock held: the same frames as pullLocked, for a mixer. `pcm` has room
    // for `frames` frames; the result is either there or (a mixer's float sum) in the channel's own
    // buffer, and stays valid while the processing lock is held.
    virtual BlockView pullViewLocked(int16_t *pcm, uint32_t frames) { return {pcm, nullptr, pullLocked(pcm, frames)}; }
    // Processing lock held: the channel will produce nothing more (its source ended, it was stopped or
    // freed).
    bool endedLocked() const;

    // Processing lock held. Stopping a decoding channel ends its contribution; a new position revives it.
    void setStoppedLocked(bool stopped) { stopped_ = stopped; }
    bool stoppedLocked() const { return stopped_; }
    bool freedLocked() const { return freed_; }

    // Processing lock held: marks the channel freed and hands back its chain and sinks, to be destroyed
    // and finished by the caller once the lock is released; kind-specific resources are dropped.
    void releaseLocked(std::vector<ChainEntry> *chain, std::vector<SinkEntry> *sinks);

    // Processing lock held. Lengths in frames of the channel's own format; only file streams have
    // them (AUL_ERROR_NOTAVAIL otherwise). Positions are FileStream's alone (reposition).
    virtual bool lengthFramesLocked(uint64_t *frames);

    // Structure lock held.
    Chain &chain() { return chain_; }
    const std::vector<SinkEntry> &sinks() const { return sinks_; }
    void swapSinksLocked(std::vector<SinkEntry> &other) noexcept { sinks_.swap(other); }
    Mixer *owner() const { return owner_; }
    void setOwner(Mixer *mixer) { owner_ = mixer; }

    // Playing channels (created without AUL_STREAM_DECODE; not recordings) own a playback buffer.
    PlaybackBuffer *playback() const { return playback_.get(); }
    void attachPlayback(std::unique_ptr<PlaybackBuffer> buffer);
    bool playing() const { return playing_.load(std::memory_order_acquire); }
    // Device thread: asks the processor for what the device reads of the channel itself, ahead of
    // reading it (a few hundred channels' state is rarely still in the cache after a device period).
    void prefetchForDevice() const {
        __builtin_prefetch(&playback_);
        attributes_.prefetch();
    }
    void setPlaying(bool playing) { playing_.store(playing, std::memory_order_release); }

protected:
    // Processing lock held: the kind's own data, before the chain.
    virtual uint32_t produce(int16_t *out, uint32_t frames) = 0;
    virtual bool sourceEndedLocked() const = 0;
    // Processing lock held: drops decoders, procedures, captures, mixer inputs.
    virtual void releaseResourcesLocked() {}

private:
    const aul_handle handle_;
    const uint32_t kind_;
    const uint32_t rateHz_;
    const uint32_t chans_;
    const uint32_t flags_;

    ProcessLock processMutex_;
    Attributes attributes_;
    Chain chain_;
    std::vector<SinkEntry> sinks_;
    Mixer *owner_ = nullptr;
    bool stopped_ = false;
    bool freed_ = false;

    std::unique_ptr<PlaybackBuffer> playback_;
    std::atomic<bool> playing_{false};
};

} // namespace aul
