// The playback buffer of a playing channel: a ring of frames at the device rate that the update thread
// keeps full and the device thread drains. One writer at a time (whoever holds the channel's processing
// lock), one reader (the device thread). Flushes come from API threads; they and the device's reads
// share a spin lock held for one device block, so a flush never races a read in progress.
//
// When the channel's rate differs from the device's, the conversion happens on the writing side, as the
// channel is pulled: a converter on the reading side would have to take input the update thread has not
// produced yet and would fill the gap with silence.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "graph/attributes.h"
#include "graph/counters.h"
#include "graph/frame_ring.h"
#include "aul_resampler.h"
#include "graph/spin_lock.h"

namespace aul {

class Channel;

class PlaybackBuffer {
public:
    // API thread: allocates the ring (`capacityFrames` at the device rate) and, if the rates differ, the
    // converter, which takes the owner's first frames as it is made, in blocks of `periodMs`. `owner` is
    // the channel this buffer belongs to.
    PlaybackBuffer(Channel *owner, uint32_t capacityFrames, uint32_t deviceRateHz, uint32_t periodMs);
    bool ok() const { return !resampler_ || resampler_->ok(); }

    uint32_t capacityFrames() const { return capacityFrames_; }
    uint32_t bufferedFrames() const;

    // Writer (the owner's processing lock held): tops the ring up to full by pulling the owner in blocks
    // of at most `periodMs`; stops early when the owner stalls or has ended.
    void fillLocked(uint32_t periodMs);
    // Writer (processing lock held): drops what is buffered and the converter's history, for a restart.
    void resetLocked();
    // Any thread: drops everything buffered.
    void flush();

    // Frames handed to the device carry at most two channels.
    uint32_t deviceChans() const { return deviceChans_; }
    // Device thread (real-time): hands up to `frames` frames to
    // fn(const int16_t *run, uint32_t stride, uint32_t at, uint32_t n) in at most two runs of contiguous
    // frames, `stride` samples a frame of which the first deviceChans() are the device's, `at` the run's
    // first frame in the block. Returns how many there were; the rest of the block is silence, counted
    // as an underrun unless the owner has ended. `endNs`: the moment the frame after the block is
    // consumed (0: not known), which is when the ring's next frame will be, whether or not it ran dry.
    template <class Fn>
    uint32_t readForDevice(uint32_t frames, int64_t endNs, Fn &&fn) {
        uint32_t n = 0;
        {
            std::lock_guard lk(readLock_);
            n = ring_.consumeRuns(frames, [&](const int16_t *run, uint32_t at, uint32_t count) {
                fn(run, ringChans_, at, count);
            });
            nextReadFrame_ = ring_.readPosition();
            nextReadNs_ = endNs;
        }
        if (n != frames && !ownerEnded_.load(std::memory_order_acquire))
            counters().playbackUnderruns.fetch_add(1, std::memory_order_relaxed);
        return n;
    }
    // Device thread: asks the processor for the buffer's own state, then (once that is in) for the
    // first frames the device will read, ahead of readForDevice().
    void prefetchState() const {
        __builtin_prefetch(&deviceGains_);
        __builtin_prefetch(&readLock_);
        ring_.prefetchPositions();
    }
    void prefetchFrames() const { ring_.prefetchNextFrames(); }
    // Device thread only: the ramp state of the VOL/PAN the device applies.
    GainState &deviceGains() { return deviceGains_; }

private:
    static uint32_t pullThunk(void *self, float *out, uint32_t frames);
    void makeResampler();
    // Writer: pulls the owner into the ring until it is full, in blocks of `periodFrames`.
    void fillRing(uint32_t periodFrames);
    // Writer: when the frame about to be written will have been written a whole buffer ahead of its
    // consumption (the moment the device's reads put it at, less the buffer's length); 0 when the
    // device has read nothing since the ring was made or cleared.
    int64_t dueNsOfNextWrite();

    Channel *const owner_;
    const uint32_t capacityFrames_;
    const uint32_t deviceRateHz_;
    const uint32_t ringChans_;   // the owner's channels, or two at most once converted
    const uint32_t deviceChans_;
    FrameRing ring_;
    SpinLock readLock_;
    // Under readLock_: the ring frame the device reads next, and when it will consume it (0: not known).
    uint64_t nextReadFrame_ = 0;
    int64_t nextReadNs_ = 0;

    // Conversion (writer side only).
    std::unique_ptr<Resampler> resampler_;
    std::vector<int16_t> pullScratch_;
    std::vector<float> convertScratch_;
    uint64_t silentTailFrames_ = 0; // converter input padded since the owner ended
    uint32_t pullLimitFrames_;       // one update period of the owner's frames: its DSPs' block size

    GainState deviceGains_;
    // Set by the writer: the owner had ended at the last fill, so a dry buffer is its end, not an
    // underrun.
    std::atomic<bool> ownerEnded_{false};
};

} // namespace aul
