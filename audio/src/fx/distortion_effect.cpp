// DistortionEffect: filters and waveshaper.
#include "fx/distortion_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fx/pcm16.h"

namespace aul::fx {

namespace {

// Low-passes the input, bends it with a waveshaper, adds a band-passed copy of the result and
// scales the sum, all in place. applyParameters sets ramp targets; designFilters turns the current
// ramp values into coefficients for both channels. It runs from applyParameters when no filter
// value is gliding, and otherwise from processBlock at each short step.
constexpr aul_fx_distortion kDistortionDefaults{-18.0f, 15.0f, 2400.0f, 2400.0f, 8000.0f}; // DirectX 8 defaults
// Filter coefficients follow a gliding parameter in steps of this many frames.
constexpr uint32_t kDistortionCoefficientStep = 8;

// Edge 0..100 % to the shaper's k in (1 + k) x / (1 + k |x|): 0 leaves the signal alone, 99.9 %
// gives k near 2000, which is a hard clip for anything above -60 dBFS.
float hardnessFromEdge(float edgePercent) {
    // The cap keeps the divisor above zero at 100 %, where k ends at 1.998 / 0.001 = 1998. An edge
    // of 15 % gives 0.3 / 0.85, about 0.35.
    const float e = std::min(edgePercent / 100.0f, 0.999f);
    return 2.0f * e / (1.0f - e);
}

} // namespace

DistortionEffect::DistortionEffect() : RecordEffect(kDistortionDefaults) {}

aul_fx_distortion DistortionEffect::clampRecord(const aul_fx_distortion &r) const {
    aul_fx_distortion c;
    c.gain_db = clampField(r.gain_db, -60.0f, 0.0f, kDistortionDefaults.gain_db);
    c.edge = clampField(r.edge, 0.0f, 100.0f, kDistortionDefaults.edge);
    c.post_eq_center_hz = clampField(r.post_eq_center_hz, 100.0f, 8000.0f, kDistortionDefaults.post_eq_center_hz);
    c.post_eq_bandwidth_hz = clampField(r.post_eq_bandwidth_hz, 100.0f, 8000.0f, kDistortionDefaults.post_eq_bandwidth_hz);
    c.pre_lowpass_cutoff_hz = clampField(r.pre_lowpass_cutoff_hz, 100.0f, 8000.0f, kDistortionDefaults.pre_lowpass_cutoff_hz);
    return c;
}

void DistortionEffect::configure(uint32_t, uint32_t) {
    for (uint32_t c = 0; c < 2; ++c) {
        lowPass_[c].clear();
        bandPass_[c].clear();
    }
}

void DistortionEffect::applyParameters(const aul_fx_distortion &r, bool immediate) {
    const uint32_t ramp = rampFrames(immediate);
    gain_.setTarget(dbToGain(r.gain_db), ramp);
    hardness_.setTarget(hardnessFromEdge(r.edge), ramp);
    // Frequencies glide in octaves, so equal steps are equal pitch intervals: halfway from 100 to
    // 8000 Hz is about 894 Hz, not 4050. The 100 Hz lower limit in clampRecord keeps the logarithm
    // defined.
    lowPassOctaves_.setTarget(std::log2(r.pre_lowpass_cutoff_hz), ramp);
    centreOctaves_.setTarget(std::log2(r.post_eq_center_hz), ramp);
    bandwidthHz_.setTarget(r.post_eq_bandwidth_hz, ramp);
    // Gliding values are designed block by block; a value that jumped is designed here.
    if (!(lowPassOctaves_.ramping() || centreOctaves_.ramping() || bandwidthHz_.ramping())) designFilters();
}

void DistortionEffect::designFilters() {
    const uint32_t rate = rateHz();
    const auto lp = Biquad::lowPass(std::exp2(lowPassOctaves_.value()), std::numbers::sqrt2 / 2.0, rate);
    // Clamped before the division so that the Q matches the centre the filter really gets. At
    // 11025 Hz a centre of 8000 becomes 4961, and a bandwidth of 2400 then gives a Q of about
    // 2.07.
    const double centre = Biquad::clampDesignHz(std::exp2(centreOctaves_.value()), rate);
    const auto bp = Biquad::bandPass(centre, centre / bandwidthHz_.value(), rate);
    for (uint32_t c = 0; c < 2; ++c) {
        lowPass_[c].setCoefficients(lp);
        bandPass_[c].setCoefficients(bp);
    }
}

void DistortionEffect::processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {
    uint32_t done = 0;
    while (done < frames) {
        // Tested again for each run: once the glide ends, the rest of the block goes through in
        // one piece. A glide over 20 frames is cut into 8, 8 and 4.
        const bool gliding = lowPassOctaves_.ramping() || centreOctaves_.ramping() || bandwidthHz_.ramping();
        const uint32_t run = gliding ? std::min(kDistortionCoefficientStep, frames - done) : frames - done;
        if (gliding) {
            // The ramps move before the design, so the step in which a glide ends already uses the
            // final values.
            lowPassOctaves_.advance(run);
            centreOctaves_.advance(run);
            bandwidthHz_.advance(run);
            designFilters();
        }
        for (uint32_t n = 0; n < run; ++n, samples += stride) {
            // Gain and hardness need no filter design, so they can move on every frame; one step
            // per frame serves both channels.
            const float gain = gain_.next();
            const float k = hardness_.next();
            for (uint32_t c = 0; c < chans; ++c) {
                const float low = static_cast<float>(lowPass_[c].process(toFloat(samples[c])));
                // Full scale stays at full scale for any k, while quieter samples are lifted: with
                // k = 0.35, 0.5 becomes about 0.57.
                const float shaped = (1.0f + k) * low / (1.0f + k * std::fabs(low));
                const float band = static_cast<float>(bandPass_[c].process(shaped));
                samples[c] = toInt16((shaped + band) * gain);
            }
        }
        done += run;
    }
}

} // namespace aul::fx
