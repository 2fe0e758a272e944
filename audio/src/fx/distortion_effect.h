// DistortionEffect: a low-pass before the waveshaper (so that high harmonics of the input do not
// fold back as aliasing), a waveshaper whose hardness follows "edge", a post-EQ that emphasises one
// band of the distorted signal (centre and bandwidth in Hz), and the output gain. The post-EQ adds
// the band-passed signal to the full one (+6 dB at the centre) rather than keeping the band alone:
// with the program's default 100 Hz bandwidth a band-pass alone leaves a faint whistle, nowhere near
// what a user choosing "Distortion" expects to hear.
#pragma once

#include <cstdint>

#include "aul_fx_records.h"
#include "fx/biquad.h"
#include "fx/linear_ramp.h"
#include "fx/record_effect.h"

namespace aul::fx {

class DistortionEffect final : public RecordEffect<aul_fx_distortion> {
public:
    DistortionEffect();

private:
    aul_fx_distortion clampRecord(const aul_fx_distortion &r) const override;
    void configure(uint32_t rateHz, uint32_t chans) override;
    void applyParameters(const aul_fx_distortion &r, bool immediate) override;
    void processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) override;
    void designFilters();

    Biquad lowPass_[2];
    Biquad bandPass_[2];
    LinearRamp gain_;          // output gain factor
    LinearRamp hardness_;      // waveshaper k: 0 linear, large = close to a hard clip
    LinearRamp lowPassOctaves_; // log2 Hz, so that a glide moves at an even musical pace
    LinearRamp centreOctaves_;  // log2 Hz
    LinearRamp bandwidthHz_;
};

} // namespace aul::fx
