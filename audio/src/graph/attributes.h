// VOL, PAN and FREQ of one channel and their slides. API threads set, slide and read them; the
// channel's consumer (the mixer it is a source of, or the device for a playing channel) turns them into
// per-frame gains and advances the slides on its own output clock, so fades are sample-accurate and the
// same in real time and in offline pulls. Everything sits behind a spin lock held for a few
// instructions; the per-frame work is done outside it from a snapshot. A consumer whose gains are
// steady (nothing set or slid since it last looked, nothing sliding) reuses what it applied last
// without taking the lock, which is nearly every block of nearly every channel.
#pragma once

#include <atomic>
#include <cstdint>

#include "graph/spin_lock.h"

namespace aul {

// What one consumer applied last, so that a set value is ramped from there across its next block.
struct GainState {
    bool started = false;
    float lastVol = 1.0f;
    float lastPan = 0.0f;
    // lastVol and lastPan are the values now and nothing slides, as of the attributes' change count
    // `seenChanges`.
    bool steady = false;
    uint32_t seenChanges = 0;
};

class Attributes {
public:
    explicit Attributes(float freqHz);

    // AUL_ATTR_*; false with AUL_ERROR_ILLPARAM for an unknown attribute or a NaN value.
    bool set(uint32_t attr, float value);
    bool get(uint32_t attr, float *value) const;
    bool slide(uint32_t attr, float target, uint32_t durationMs);
    bool isSliding(uint32_t attr) const;

    // Consumer thread (real-time; no allocation): fills vol[] and pan[] for the next `frames` frames at
    // the consumer's rate and advances the slides by that much time. A set value is ramped from the
    // consumer's last applied value; a slide is evaluated at every frame. Returns true when both are
    // constant across the block, and then writes only vol[0] and pan[0] (the common case, kept cheap).
    bool renderGains(GainState &state, uint32_t frames, uint32_t consumerRateHz, float *vol, float *pan) {
        if (!unchangedFor(state)) return renderGainsLocking(state, frames, consumerRateHz, vol, pan);
        vol[0] = state.lastVol;
        pan[0] = state.lastPan;
        return true;
    }
    // Consumer thread: advances the slides without producing gains (a source that contributes nothing
    // this block still runs on its consumer's clock).
    void advance(GainState &state, uint32_t frames, uint32_t consumerRateHz) {
        if (!unchangedFor(state)) advanceLocking(state, frames, consumerRateHz);
    }

    // Consumer thread: asks the processor for what renderGains() reads first, ahead of the call.
    void prefetch() const { __builtin_prefetch(&changes_); }

private:
    bool unchangedFor(const GainState &state) const {
        return state.steady && changes_.load(std::memory_order_acquire) == state.seenChanges;
    }
    bool renderGainsLocking(GainState &state, uint32_t frames, uint32_t consumerRateHz, float *vol, float *pan);
    void advanceLocking(GainState &state, uint32_t frames, uint32_t consumerRateHz);

    struct Param {
        float value = 0.0f;
        bool sliding = false;
        float from = 0.0f;
        float to = 0.0f;
        double durationSec = 0.0;
        double elapsedSec = 0.0;
    };
    enum { kVol, kPan, kFreq, kCount };

    static int indexOf(uint32_t attr);
    static float clampValue(int index, float value);
    static void advanceParam(Param &p, double seconds);
    static void fill(const Param &snapshot, float last, bool started, uint32_t frames, double rateHz, float *out);
    // Lock held: every set and slide counts one change, so consumers notice them without the lock.
    void noteChangeLocked() { changes_.store(changes_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    // What a consumer's next block will find, read under the lock once the slides have advanced.
    struct Settled {
        float vol;
        float pan;
        bool sliding;
        uint32_t changes;
    };
    Settled settledLocked() const;
    static void noteSettled(GainState &state, const Settled &after);

    mutable SpinLock lock_;
    Param params_[kCount];
    std::atomic<uint32_t> changes_{0};
};

} // namespace aul
