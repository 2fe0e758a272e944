// EchoEffect: per-side delay lines with feedback and ping-pong.
#include "fx/echo_effect.h"

#include <cmath>

#include "fx/pcm16.h"

namespace aul::fx {

namespace {

constexpr aul_fx_echo kDefaults{50.0f, 50.0f, 500.0f, 500.0f, 0}; // DirectX 8 defaults
constexpr float kMaxDelayMs = 2000.0f;

uint32_t delayFrames(float ms, uint32_t rateHz) {
    const long frames = std::lround(ms * static_cast<float>(rateHz) / 1000.0f);
    return frames < 1 ? 1u : static_cast<uint32_t>(frames);
}

} // namespace

EchoEffect::EchoEffect() : RecordEffect(kDefaults) {}

aul_fx_echo EchoEffect::clampRecord(const aul_fx_echo &r) const {
    aul_fx_echo c;
    c.wet_dry_mix = clampField(r.wet_dry_mix, 0.0f, 100.0f, kDefaults.wet_dry_mix);
    c.feedback = clampField(r.feedback, 0.0f, 100.0f, kDefaults.feedback);
    c.left_delay_ms = clampField(r.left_delay_ms, 1.0f, kMaxDelayMs, kDefaults.left_delay_ms);
    c.right_delay_ms = clampField(r.right_delay_ms, 1.0f, kMaxDelayMs, kDefaults.right_delay_ms);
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

void EchoEffect::processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {
    for (uint32_t n = 0; n < frames; ++n, samples += stride) {
        const float wet = wetFraction_.next();
        const float feedback = feedbackFraction_.next();
        const float swap = swapAmount_.next();
        // Taps are read before this frame is written: lag d is the line's input d frames ago.
        if (chans == 1) {
            const float x = toFloat(samples[0]);
            const float tap = taps_[0].read(lines_[0], 0);
            lines_[0].write(x + feedback * tap);
            samples[0] = toInt16(x + (tap - x) * wet);
            taps_[0].advance();
            continue;
        }
        const float xl = toFloat(samples[0]);
        const float xr = toFloat(samples[1]);
        const float tl = taps_[0].read(lines_[0], 0);
        const float tr = taps_[1].read(lines_[1], 0);
        lines_[0].write(xl + feedback * (tl + (tr - tl) * swap));
        lines_[1].write(xr + feedback * (tr + (tl - tr) * swap));
        samples[0] = toInt16(xl + (tl - xl) * wet);
        samples[1] = toInt16(xr + (tr - xr) * wet);
        taps_[0].advance();
        taps_[1].advance();
    }
}

} // namespace aul::fx
