// EchoEffect: per-side delay lines with feedback and ping-pong.
#include "fx/echo_effect.h"

#include <algorithm>
#include <cmath>

#include "fx/pcm16.h"

namespace aul::fx {

namespace {

constexpr aul_fx_echo kEchoDefaults{50.0f, 50.0f, 500.0f, 500.0f, 0}; // DirectX 8 defaults
constexpr float kMaxDelayMs = 2000.0f;

uint32_t delayFrames(float ms, uint32_t rateHz) {
    const long frames = std::lround(ms * static_cast<float>(rateHz) / 1000.0f);
    return frames < 1 ? 1u : static_cast<uint32_t>(frames);
}

} // namespace

EchoEffect::EchoEffect() : RecordEffect(kEchoDefaults) {}

aul_fx_echo EchoEffect::clampRecord(const aul_fx_echo &r) const {
    aul_fx_echo c;
    c.wet_dry_mix = clampField(r.wet_dry_mix, 0.0f, 100.0f, kEchoDefaults.wet_dry_mix);
    c.feedback = clampField(r.feedback, 0.0f, 100.0f, kEchoDefaults.feedback);
    c.left_delay_ms = clampField(r.left_delay_ms, 1.0f, kMaxDelayMs, kEchoDefaults.left_delay_ms);
    c.right_delay_ms = clampField(r.right_delay_ms, 1.0f, kMaxDelayMs, kEchoDefaults.right_delay_ms);
    // The program stores true as -1; any non-zero value means on, and is kept as given so that a
    // record read back compares equal to the one the program wrote.
    c.pan_delay = r.pan_delay;
    return c;
}

void EchoEffect::configure(uint32_t rateHz, uint32_t chans) {
    for (uint32_t c = 0; c < chans; ++c) lines_[c].allocate(delayFrames(kMaxDelayMs, rateHz) + 1);
}

void EchoEffect::applyParameters(const aul_fx_echo &r, bool immediate) {
    const uint32_t ramp = rampFrames(immediate);
    wetFraction_.setTarget(r.wet_dry_mix / 100.0f, ramp);
    feedbackFraction_.setTarget(r.feedback / 100.0f, ramp);
    swapAmount_.setTarget(r.pan_delay != 0 ? 1.0f : 0.0f, ramp);
    taps_[0].setTarget(delayFrames(r.left_delay_ms, rateHz()), ramp);
    taps_[1].setTarget(delayFrames(r.right_delay_ms, rateHz()), ramp);
}

namespace {

// Parameters for a run of frames: one steady value, or each frame's value of a gliding one.
struct SteadyValue {
    float value;
    float operator[](uint32_t) const { return value; }
};
struct GlidingValue {
    const float *values;
    float operator[](uint32_t n) const { return values[n]; }
};

// One run of frames, in separate plain loops so that each vectorises: the line inputs (own side's
// input plus the feedback of the taps, crossed over by `swap`) and the outputs (input faded to the tap
// by `wet`). Frame for frame the same arithmetic in the same order as one frame at a time.
template <class Value>
AUL_FX_INLINE void stereoRun(uint32_t m, const float *xl, const float *xr, const float *tl, const float *tr, Value wet,
               Value feedback, Value swap, float *wl, float *wr, int16_t *yl, int16_t *yr) {
    for (uint32_t n = 0; n < m; ++n) wl[n] = xl[n] + feedback[n] * (tl[n] + (tr[n] - tl[n]) * swap[n]);
    for (uint32_t n = 0; n < m; ++n) wr[n] = xr[n] + feedback[n] * (tr[n] + (tl[n] - tr[n]) * swap[n]);
    for (uint32_t n = 0; n < m; ++n) yl[n] = toInt16(xl[n] + (tl[n] - xl[n]) * wet[n]);
    for (uint32_t n = 0; n < m; ++n) yr[n] = toInt16(xr[n] + (tr[n] - xr[n]) * wet[n]);
}

template <class Value>
AUL_FX_INLINE void monoRun(uint32_t m, const float *x, const float *t, Value wet, Value feedback, float *w, int16_t *y) {
    for (uint32_t n = 0; n < m; ++n) w[n] = x[n] + feedback[n] * t[n];
    for (uint32_t n = 0; n < m; ++n) y[n] = toInt16(x[n] + (t[n] - x[n]) * wet[n]);
}

// Interleaved stereo (the usual block) split into its sides and joined back, in loops of a fixed
// stride that vectorise.
AUL_FX_INLINE void splitPairs(const int16_t *samples, uint32_t m, float *left, float *right) {
    for (size_t n = 0; n < m; ++n) {
        left[n] = toFloat(samples[2 * n]);
        right[n] = toFloat(samples[2 * n + 1]);
    }
}

AUL_FX_INLINE void joinPairs(const int16_t *left, const int16_t *right, uint32_t m, int16_t *samples) {
    for (size_t n = 0; n < m; ++n) {
        samples[2 * n] = left[n];
        samples[2 * n + 1] = right[n];
    }
}

} // namespace

// A run's taps of one side, read before the run writes anything: lag d is the line's input d frames
// before the frame, so a run no longer than the shortest lag read never reads its own writes.
AUL_FX_INLINE void EchoEffect::readTaps(uint32_t side, uint32_t m, float *out) const {
    const TapCrossfade &tap = taps_[side];
    const DelayLine &line = lines_[side];
    line.readRun(tap.lagFrames(), m, out);
    if (!tap.fading()) return;
    float to[kRunFrames];
    line.readRun(tap.fadeLagFrames(), m, to);
    for (uint32_t n = 0; n < m; ++n) {
        const float w = tap.fadeWeight(n);
        out[n] = out[n] + (to[n] - out[n]) * w;
    }
}

AUL_FX_INLINE uint32_t EchoEffect::runLimit(uint32_t side, uint32_t m) const {
    const TapCrossfade &tap = taps_[side];
    m = std::min(m, tap.lagFrames());
    if (tap.fading()) m = std::min({m, tap.fadeLagFrames(), tap.framesLeftInFade()});
    return m;
}

AUL_FX_INLINE void EchoEffect::processFrames(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {
    const bool stereo = chans > 1;
    float x[2][kRunFrames], t[2][kRunFrames], w[2][kRunFrames];
    float wet[kRunFrames], feedback[kRunFrames], swap[kRunFrames];
    int16_t y[2][kRunFrames];
    for (uint32_t done = 0; done < frames;) {
        uint32_t m = runLimit(0, std::min(kRunFrames, frames - done));
        if (stereo) m = runLimit(1, m);
        if (stride == 2)
            splitPairs(samples, m, x[0], x[1]);
        else {
            for (uint32_t n = 0; n < m; ++n) x[0][n] = toFloat(samples[static_cast<size_t>(n) * stride]);
            if (stereo)
                for (uint32_t n = 0; n < m; ++n) x[1][n] = toFloat(samples[static_cast<size_t>(n) * stride + 1]);
        }
        readTaps(0, m, t[0]);
        if (stereo) readTaps(1, m, t[1]);

        if (wetFraction_.ramping() || feedbackFraction_.ramping() || swapAmount_.ramping()) {
            for (uint32_t n = 0; n < m; ++n) {
                wet[n] = wetFraction_.next();
                feedback[n] = feedbackFraction_.next();
                swap[n] = swapAmount_.next();
            }
            const GlidingValue g[3] = {{wet}, {feedback}, {swap}};
            if (stereo)
                stereoRun(m, x[0], x[1], t[0], t[1], g[0], g[1], g[2], w[0], w[1], y[0], y[1]);
            else
                monoRun(m, x[0], t[0], g[0], g[1], w[0], y[0]);
        } else {
            const SteadyValue s[3] = {{wetFraction_.value()}, {feedbackFraction_.value()}, {swapAmount_.value()}};
            if (stereo)
                stereoRun(m, x[0], x[1], t[0], t[1], s[0], s[1], s[2], w[0], w[1], y[0], y[1]);
            else
                monoRun(m, x[0], t[0], s[0], s[1], w[0], y[0]);
        }

        lines_[0].writeRun(w[0], m);
        taps_[0].advance(m);
        if (stereo) {
            lines_[1].writeRun(w[1], m);
            taps_[1].advance(m);
        }
        if (stride == 2)
            joinPairs(y[0], y[1], m, samples);
        else {
            for (uint32_t n = 0; n < m; ++n) samples[static_cast<size_t>(n) * stride] = y[0][n];
            if (stereo)
                for (uint32_t n = 0; n < m; ++n) samples[static_cast<size_t>(n) * stride + 1] = y[1][n];
        }
        samples += static_cast<size_t>(m) * stride;
        done += m;
    }
}

AUL_FX_DEFINE_LOOP_COPIES(EchoEffect)

} // namespace aul::fx
