// ModulatedDelayEffect: chorus and flanger processing.
#include "fx/modulated_delay_effect.h"

#include "fx/pcm16.h"

namespace aul::fx {

namespace {

// DirectX 8 defaults of the two effects; the program sends its own record right after creating one.
constexpr aul_fx_chorus kChorusDefaults{50.0f, 10.0f, 25.0f, 1.1f, 1, 16.0f, 3};
constexpr aul_fx_chorus kFlangerDefaults{50.0f, 100.0f, -50.0f, 0.25f, 1, 2.0f, 2};

} // namespace

std::unique_ptr<ModulatedDelayEffect> ModulatedDelayEffect::chorus() {
    return std::unique_ptr<ModulatedDelayEffect>(new ModulatedDelayEffect(20.0f, kChorusDefaults));
}

std::unique_ptr<ModulatedDelayEffect> ModulatedDelayEffect::flanger() {
    return std::unique_ptr<ModulatedDelayEffect>(new ModulatedDelayEffect(4.0f, kFlangerDefaults));
}

ModulatedDelayEffect::ModulatedDelayEffect(float maxDelayMs, const aul_fx_chorus &defaults)
    : RecordEffect(defaults), maxDelayMs_(maxDelayMs), defaults_(defaults) {}

aul_fx_chorus ModulatedDelayEffect::clampRecord(const aul_fx_chorus &r) const {
    aul_fx_chorus c;
    c.wet_dry_mix = clampField(r.wet_dry_mix, 0.0f, 100.0f, defaults_.wet_dry_mix);
    c.depth = clampField(r.depth, 0.0f, 100.0f, defaults_.depth);
    c.feedback = clampField(r.feedback, -99.0f, 99.0f, defaults_.feedback);
    c.frequency = clampField(r.frequency, 0.0f, 10.0f, defaults_.frequency);
    c.waveform = clampField(r.waveform, 0, 1);
    c.delay_ms = clampField(r.delay_ms, 0.0f, maxDelayMs_, defaults_.delay_ms);
    c.phase = clampField(r.phase, 0, 4);
    return c;
}

void ModulatedDelayEffect::configure(uint32_t rateHz, uint32_t chans) {
    // The sweep reaches twice the set delay at full depth.
    const uint32_t maxLag = static_cast<uint32_t>(2.0f * maxDelayMs_ * static_cast<float>(rateHz) / 1000.0f) + 2;
    for (uint32_t c = 0; c < 2; ++c) {
        if (c < chans)
            lines_[c].allocate(maxLag);
        lastWet_[c] = 0.0f;
    }
    lfo_.reset();
    controlFramesLeft_ = 0;
}

void ModulatedDelayEffect::applyParameters(const aul_fx_chorus &r, bool immediate) {
    const uint32_t ramp = rampFrames(immediate);
    if (immediate) {
        // A fresh state has nothing to glide from: start the ramps at the targets.
        wetFraction_.reset(r.wet_dry_mix / 100.0f);
        depthFraction_.reset(r.depth / 100.0f);
        feedbackFraction_.reset(r.feedback / 100.0f);
        delayFrames_.reset(r.delay_ms * static_cast<float>(rateHz()) / 1000.0f);
        rightOffsetCycles_.reset(static_cast<float>(r.phase - 2) * 0.25f);
        sineAmount_.reset(static_cast<float>(r.waveform));
        for (uint32_t c = 0; c < 2; ++c)
            lfoNow_[c] = lfoValue(lfo_.phase() + (c == 0 ? 0.0f : rightOffsetCycles_.value()), sineAmount_.value());
        controlFramesLeft_ = 0;
    } else {
        wetFraction_.setTarget(r.wet_dry_mix / 100.0f, ramp);
        depthFraction_.setTarget(r.depth / 100.0f, ramp);
        feedbackFraction_.setTarget(r.feedback / 100.0f, ramp);
        delayFrames_.setTarget(r.delay_ms * static_cast<float>(rateHz()) / 1000.0f, ramp);
        rightOffsetCycles_.setTarget(static_cast<float>(r.phase - 2) * 0.25f, ramp);
        sineAmount_.setTarget(static_cast<float>(r.waveform), ramp);
    }
    lfo_.setFrequency(r.frequency, rateHz());
}

float ModulatedDelayEffect::lfoValue(float phaseCycles, float sineAmount) {
    if (sineAmount == 1.0f) return Lfo::sine(phaseCycles);
    const float tri = Lfo::triangle(phaseCycles);
    if (sineAmount == 0.0f) return tri;
    return tri + (Lfo::sine(phaseCycles) - tri) * sineAmount;
}

void ModulatedDelayEffect::processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {
    for (uint32_t n = 0; n < frames; ++n, samples += stride) {
        if (controlFramesLeft_ == 0) {
            // The LFO runs at 10 Hz at most: evaluating it every few frames and interpolating in
            // between is inaudible and saves a sine per frame and channel.
            const float offset = rightOffsetCycles_.value();
            const float sine = sineAmount_.value();
            lfo_.advance(kLfoControlFrames);
            const float phase = lfo_.phase();
            for (uint32_t c = 0; c < chans; ++c) {
                const float target = lfoValue(c == 0 ? phase : phase + offset, sine);
                lfoStep_[c] = (target - lfoNow_[c]) / static_cast<float>(kLfoControlFrames);
            }
            controlFramesLeft_ = kLfoControlFrames;
        }
        --controlFramesLeft_;
        rightOffsetCycles_.next();
        sineAmount_.next();
        const float wet = wetFraction_.next();
        const float depth = depthFraction_.next();
        const float feedback = feedbackFraction_.next();
        const float delay = delayFrames_.next();
        for (uint32_t c = 0; c < chans; ++c) {
            lfoNow_[c] += lfoStep_[c];
            const float x = toFloat(samples[c]);
            // Write before reading so that a delay of 0 returns the current input; the feedback
            // therefore goes round at least one frame late, which keeps the loop computable.
            lines_[c].write(x + feedback * lastWet_[c]);
            const float y = lines_[c].readFractional(delay * (1.0f + depth * lfoNow_[c]) + 1.0f);
            lastWet_[c] = y;
            samples[c] = toInt16(x + (y - x) * wet);
        }
    }
}

} // namespace aul::fx
