// Attribute values and slides; see attributes.h.
#include "graph/attributes.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "aul.h"
#include "common/error.h"

namespace aul {

Attributes::Attributes(float freqHz) {
    params_[kVol].value = 1.0f;
    params_[kPan].value = 0.0f;
    params_[kFreq].value = freqHz;
}

int Attributes::indexOf(uint32_t attr) {
    switch (attr) {
    case AUL_ATTR_VOL: return kVol;
    case AUL_ATTR_PAN: return kPan;
    case AUL_ATTR_FREQ: return kFreq;
    default: return -1;
    }
}

// A NaN would pass through these comparisons unchanged, so set() and slide() reject it before
// calling.
float Attributes::clampValue(int index, float value) {
    // Volume has no upper bound (gain above 1 is allowed, if unused); a negative one would invert the
    // signal. Pan outside -1..1 would amplify one side through the balance law.
    if (index == kVol) return std::max(value, 0.0f);
    if (index == kPan) return std::clamp(value, -1.0f, 1.0f);
    return std::max(value, 0.0f);
}

bool Attributes::set(uint32_t attr, float value) {
    const int i = indexOf(attr);
    if (i < 0 || std::isnan(value)) return fail(AUL_ERROR_ILLPARAM, false);
    std::lock_guard lk(lock_);
    Param &p = params_[i];
    p.value = clampValue(i, value);
    p.sliding = false;
    // Counted after the value is written and still under the lock, so a consumer on the lock-free
    // path sees the new count and takes the lock for its next block.
    noteChangeLocked();
    setError(AUL_OK);
    return true;
}

// During a slide this is the value at the end of the last block the consumer took; without a
// consumer pulling, a slide stands still.
bool Attributes::get(uint32_t attr, float *value) const {
    const int i = indexOf(attr);
    if (i < 0 || !value) return fail(AUL_ERROR_ILLPARAM, false);
    std::lock_guard lk(lock_);
    *value = params_[i].value;
    setError(AUL_OK);
    return true;
}

bool Attributes::slide(uint32_t attr, float target, uint32_t durationMs) {
    const int i = indexOf(attr);
    if (i < 0 || std::isnan(target)) return fail(AUL_ERROR_ILLPARAM, false);
    std::lock_guard lk(lock_);
    Param &p = params_[i];
    target = clampValue(i, target);
    // A zero duration acts like set(): the value lands at once and no slide is left running.
    if (durationMs == 0) {
        p.value = target;
        p.sliding = false;
    } else {
        // A new slide starts where the value is now, also in the middle of another slide.
        p.from = p.value;
        p.to = target;
        p.durationSec = durationMs / 1000.0;
        p.elapsedSec = 0.0;
        p.sliding = true;
    }
    noteChangeLocked();
    setError(AUL_OK);
    return true;
}

bool Attributes::isSliding(uint32_t attr) const {
    const int i = indexOf(attr);
    if (i < 0) return fail(AUL_ERROR_ILLPARAM, false);
    std::lock_guard lk(lock_);
    setError(AUL_OK);
    return params_[i].sliding;
}

// Moves one slide on by a block's time. From 1 to 0 over 100 ms, with 40 ms elapsed and a 20 ms
// block, the value becomes 1 - 0.6 = 0.4. At the end it takes the target itself, free of rounding.
void Attributes::advanceParam(Param &p, double seconds) {
    if (!p.sliding) return;
    p.elapsedSec += seconds;
    if (p.elapsedSec >= p.durationSec) {
        p.value = p.to;
        p.sliding = false;
    } else {
        p.value = static_cast<float>(p.from + (p.to - p.from) * (p.elapsedSec / p.durationSec));
    }
}

void Attributes::fill(const Param &s, float last, bool started, uint32_t frames, double rateHz, float *out) {
    if (s.sliding) {
        // Frame i is heard (i + 1) frames after the block's start: the block's last frame lands exactly
        // on the time the slide has advanced to when the block is done.
        const double step = 1.0 / rateHz;
        const double span = s.to - s.from;
        for (uint32_t i = 0; i < frames; ++i) {
            // The cap holds the target for frames past the slide's end: with 8 of 10 ms elapsed at
            // 1000 Hz, four frames get t = 0.9, 1, 1, 1.
            const double t = std::min(1.0, (s.elapsedSec + (i + 1) * step) / s.durationSec);
            out[i] = static_cast<float>(s.from + span * t);
        }
        return;
    }
    // A consumer's first block starts at the set value, as there is no earlier gain to ramp from.
    if (!started || last == s.value) {
        std::fill(out, out + frames, s.value);
        return;
    }
    const float delta = (s.value - last) / static_cast<float>(frames);
    for (uint32_t i = 0; i < frames; ++i) out[i] = last + delta * static_cast<float>(i + 1);
    // Rounding in the ramp could miss the value by a hair, and the equality tests on the last
    // applied gain would then not see it as settled.
    out[frames - 1] = s.value;
}

bool Attributes::renderGainsLocking(GainState &state, uint32_t frames, uint32_t consumerRateHz, float *vol,
                                    float *pan) {
    // With no frames, fill() would divide by zero and the last-frame reads would fall before the
    // arrays; vol and pan are left unwritten.
    if (frames == 0) return true;
    Param v, p;
    Settled after;
    {
        std::lock_guard lk(lock_);
        // Copied before the slides advance, because fill() counts its frames from the elapsed time
        // at the block's start.
        v = params_[kVol];
        p = params_[kPan];
        const double seconds = static_cast<double>(frames) / consumerRateHz;
        for (Param &q : params_) advanceParam(q, seconds);
        after = settledLocked();
    }
    const auto steady = [&](const Param &q, float last) { return !q.sliding && (!state.started || last == q.value); };
    if (steady(v, state.lastVol) && steady(p, state.lastPan)) {
        vol[0] = state.lastVol = v.value;
        pan[0] = state.lastPan = p.value;
        state.started = true;
        noteSettled(state, after);
        return true;
    }
    fill(v, state.lastVol, state.started, frames, consumerRateHz, vol);
    fill(p, state.lastPan, state.started, frames, consumerRateHz, pan);
    state.lastVol = vol[frames - 1];
    state.lastPan = pan[frames - 1];
    state.started = true;
    noteSettled(state, after);
    return false;
}

// The values reached count as applied, so a source that faded from 1 to 0.5 while contributing
// nothing resumes at 0.5 without a ramp.
void Attributes::advanceLocking(GainState &state, uint32_t frames, uint32_t consumerRateHz) {
    if (frames == 0) return;
    std::lock_guard lk(lock_);
    const double seconds = static_cast<double>(frames) / consumerRateHz;
    for (Param &q : params_) advanceParam(q, seconds);
    state.lastVol = params_[kVol].value;
    state.lastPan = params_[kPan].value;
    state.started = true;
    noteSettled(state, settledLocked());
}

// FREQ gives no gain here, but its slide counts as movement: otherwise the lock-free path would
// skip the blocks that advance it.
Attributes::Settled Attributes::settledLocked() const {
    return {params_[kVol].value, params_[kPan].value,
            params_[kVol].sliding || params_[kPan].sliding || params_[kFreq].sliding,
            changes_.load(std::memory_order_relaxed)};
}

void Attributes::noteSettled(GainState &state, const Settled &after) {
    // The next block may skip the lock when it would apply the same values with nothing moving.
    state.steady = !after.sliding && state.lastVol == after.vol && state.lastPan == after.pan;
    // This is the count read under the lock, not the current one, so a set made since then still
    // shows as a change.
    state.seenChanges = after.changes;
}

} // namespace aul
