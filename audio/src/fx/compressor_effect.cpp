// CompressorEffect: detector, gain computer and look-ahead.
#include "fx/compressor_effect.h"

#include <algorithm>
#include <cmath>

#include "fx/pcm16.h"

namespace aul::fx {

namespace {

// Turns loud passages down in place, frame by frame. processBlock smooths the peak into envelope_,
// works out a gain in dB from its overshoot and applies that gain to older audio read back from
// lookAhead_. applyParameters turns a record into the coefficients and ramp targets the loop uses,
// and configure has to size the delay lines for the rate before audio runs.
constexpr aul_fx_compressor kCompressorDefaults{0.0f, 10.0f, 200.0f, -20.0f, 3.0f, 4.0f}; // DirectX 8 defaults
constexpr float kMaxPredelayMs = 4.0f;

// One-pole smoothing coefficient for a time constant in ms.
float timeCoefficient(float ms, uint32_t rateHz) {
    // 10 ms at 44100 Hz is 441 frames, giving exp(-1 / 441), about 0.9977 per frame. ms must be
    // above zero, which the lower limits in clampRecord provide.
    return std::exp(-1000.0f / (ms * static_cast<float>(rateHz)));
}

} // namespace

CompressorEffect::CompressorEffect() : RecordEffect(kCompressorDefaults) {}

aul_fx_compressor CompressorEffect::clampRecord(const aul_fx_compressor &r) const {
    aul_fx_compressor c;
    c.gain_db = clampField(r.gain_db, -60.0f, 60.0f, kCompressorDefaults.gain_db);
    c.attack_ms = clampField(r.attack_ms, 0.01f, 500.0f, kCompressorDefaults.attack_ms);
    c.release_ms = clampField(r.release_ms, 50.0f, 3000.0f, kCompressorDefaults.release_ms);
    c.threshold_db = clampField(r.threshold_db, -60.0f, 0.0f, kCompressorDefaults.threshold_db);
    c.ratio = clampField(r.ratio, 1.0f, 100.0f, kCompressorDefaults.ratio);
    c.predelay_ms = clampField(r.predelay_ms, 0.0f, kMaxPredelayMs, kCompressorDefaults.predelay_ms);
    return c;
}

void CompressorEffect::configure(uint32_t rateHz, uint32_t chans) {
    // The 2 extra frames cover rounding up in applyParameters and the read bias of 1. At 44100 Hz,
    // 176.4 becomes 176 + 2 = 178.
    const uint32_t maxLag = static_cast<uint32_t>(kMaxPredelayMs * static_cast<float>(rateHz) / 1000.0f) + 2;
    for (uint32_t c = 0; c < chans; ++c) lookAhead_[c].allocate(maxLag);
    envelope_ = 0.0f;
}

void CompressorEffect::applyParameters(const aul_fx_compressor &r, bool immediate) {
    const uint32_t ramp = rampFrames(immediate);
    attackCoefficient_ = timeCoefficient(r.attack_ms, rateHz());
    releaseCoefficient_ = timeCoefficient(r.release_ms, rateHz());
    thresholdDb_.setTarget(r.threshold_db, ramp);
    // Ratio 3 gives 0.667; ratio 1 gives 0, which switches the reduction off.
    slope_.setTarget(1.0f - 1.0f / r.ratio, ramp);
    makeupDb_.setTarget(r.gain_db, ramp);
    predelay_.setTarget(static_cast<uint32_t>(std::lround(r.predelay_ms * static_cast<float>(rateHz()) / 1000.0f)), ramp);
}

void CompressorEffect::processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {
    for (uint32_t n = 0; n < frames; ++n, samples += stride) {
        float x[2] = {0.0f, 0.0f};
        float level = 0.0f;
        for (uint32_t c = 0; c < chans; ++c) {
            x[c] = toFloat(samples[c]);
            level = std::max(level, std::fabs(x[c]));
        }
        const float coefficient = level > envelope_ ? attackCoefficient_ : releaseCoefficient_;
        envelope_ = level + (envelope_ - level) * coefficient;

        // The ramps are stepped outside the threshold test so that they keep moving during quiet
        // frames.
        const float threshold = thresholdDb_.next();
        const float slope = slope_.next();
        float gainDb = makeupDb_.next();
        // An envelope of 0 has no logarithm, so silence skips the reduction. With a threshold of
        // -20 dB and slope 0.667, an envelope of 0.5 (-6 dB) is 14 dB over and loses about 9.3 dB.
        if (slope > 0.0f && envelope_ > 0.0f) {
            const float overDb = 20.0f * std::log10(envelope_) - threshold;
            if (overDb > 0.0f) gainDb -= overDb * slope;
        }
        const float gain = dbToGain(gainDb);
        for (uint32_t c = 0; c < chans; ++c) {
            lookAhead_[c].write(x[c]);
            // Bias 1: read after this frame's write, so a predelay of 0 passes the input straight on.
            samples[c] = toInt16(predelay_.read(lookAhead_[c], 1) * gain);
        }
        // Once per frame, after all channels have read, so that they share the same delay.
        predelay_.advance();
    }
}

} // namespace aul::fx
