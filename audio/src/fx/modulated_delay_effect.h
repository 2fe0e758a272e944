// ModulatedDelayEffect: the chorus and the flanger. Both are a delay line per channel whose read
// point an LFO sweeps around the set delay (delay x (1 + depth x LFO)), with the delayed signal fed
// back into the line and mixed with the dry signal; they differ only in the delay range and their
// defaults, so one class serves both.
#pragma once

#include <cstdint>
#include <memory>

#include "aul_fx_records.h"
#include "fx/delay_line.h"
#include "fx/lfo.h"
#include "fx/linear_ramp.h"
#include "fx/record_effect.h"

namespace aul::fx {

class ModulatedDelayEffect final : public RecordEffect<aul_fx_chorus> {
public:
    static std::unique_ptr<ModulatedDelayEffect> chorus();
    static std::unique_ptr<ModulatedDelayEffect> flanger();

private:
    ModulatedDelayEffect(float maxDelayMs, const aul_fx_chorus &defaults);

    aul_fx_chorus clampRecord(const aul_fx_chorus &r) const override;
    void configure(uint32_t rateHz, uint32_t chans) override;
    void applyParameters(const aul_fx_chorus &r, bool immediate) override;
    void processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) override;
    static float lfoValue(float phaseCycles, float sineAmount);

    static constexpr uint32_t kLfoControlFrames = 16;

    const float maxDelayMs_;
    const aul_fx_chorus defaults_;
    DelayLine lines_[2];
    float lastWet_[2] = {0.0f, 0.0f};
    Lfo lfo_;
    uint32_t controlFramesLeft_ = 0;
    float lfoNow_[2] = {0.0f, 0.0f};  // LFO value of this frame, per channel
    float lfoStep_[2] = {0.0f, 0.0f}; // per-frame step towards the next control point
    LinearRamp wetFraction_;
    LinearRamp depthFraction_;
    LinearRamp feedbackFraction_;
    LinearRamp delayFrames_;
    LinearRamp rightOffsetCycles_;
    LinearRamp sineAmount_; // 0 triangle, 1 sine; between the two only while a waveform change glides
};

} // namespace aul::fx
