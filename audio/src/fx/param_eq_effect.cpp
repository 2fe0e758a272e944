// ParamEqEffect: the peaking band and its gliding redesign.
#include "fx/param_eq_effect.h"

#include <algorithm>
#include <cmath>

#include "fx/pcm16.h"

namespace aul::fx {

namespace {

constexpr aul_fx_parameq kParamEqDefaults{8000.0f, 12.0f, 0.0f}; // DirectX 8 defaults
// Coefficients follow a gliding parameter in steps of this many frames; coarser steps are heard as
// a faint zipper on a fast gain change.
constexpr uint32_t kEqCoefficientStep = 8;

} // namespace

ParamEqEffect::ParamEqEffect() : RecordEffect(kParamEqDefaults) {}

aul_fx_parameq ParamEqEffect::clampRecord(const aul_fx_parameq &r) const {
    aul_fx_parameq c;
    c.center_hz = clampField(r.center_hz, 80.0f, 16000.0f, kParamEqDefaults.center_hz);
    c.bandwidth_semitones = clampField(r.bandwidth_semitones, 1.0f, 36.0f, kParamEqDefaults.bandwidth_semitones);
    c.gain_db = clampField(r.gain_db, -15.0f, 15.0f, kParamEqDefaults.gain_db);
    return c;
}

void ParamEqEffect::configure(uint32_t, uint32_t) {
    for (auto &f : filters_) f.clear();
}

void ParamEqEffect::applyParameters(const aul_fx_parameq &r, bool immediate) {
    const uint32_t ramp = rampFrames(immediate);
    centreOctaves_.setTarget(std::log2(r.center_hz), ramp);
    bandwidthOctaves_.setTarget(r.bandwidth_semitones / 12.0f, ramp);
    gainDb_.setTarget(r.gain_db, ramp);
    // Gliding values are designed block by block; a value that jumped is designed here.
    if (!(centreOctaves_.ramping() || bandwidthOctaves_.ramping() || gainDb_.ramping())) design();
}

void ParamEqEffect::design() {
    const auto c = Biquad::peaking(std::exp2(centreOctaves_.value()), bandwidthOctaves_.value(), gainDb_.value(), rateHz());
    for (auto &f : filters_) f.setCoefficients(c);
}

void ParamEqEffect::processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {
    uint32_t done = 0;
    while (done < frames) {
        const bool gliding = centreOctaves_.ramping() || bandwidthOctaves_.ramping() || gainDb_.ramping();
        const uint32_t run = gliding ? std::min(kEqCoefficientStep, frames - done) : frames - done;
        if (gliding) {
            centreOctaves_.advance(run);
            bandwidthOctaves_.advance(run);
            gainDb_.advance(run);
            design();
        }
        for (uint32_t n = 0; n < run; ++n, samples += stride)
            for (uint32_t c = 0; c < chans; ++c)
                samples[c] = toInt16(static_cast<float>(filters_[c].process(toFloat(samples[c]))));
        done += run;
    }
}

} // namespace aul::fx
