// ParamEqEffect: one peaking band (the graphic EQ of the program is seven of these on a channel).
// Bandwidth arrives in semitones and is designed in octaves (semitones / 12). Centres up to
// 16000 Hz are accepted whatever the rate; the design frequency is kept below Nyquist so that the
// program's top band stays stable on low-rate channels.
#pragma once

#include <cstdint>

#include "aul_fx_records.h"
#include "fx/biquad.h"
#include "fx/linear_ramp.h"
#include "fx/record_effect.h"

namespace aul::fx {

class ParamEqEffect final : public RecordEffect<aul_fx_parameq> {
public:
    ParamEqEffect();

private:
    aul_fx_parameq clampRecord(const aul_fx_parameq &r) const override;
    void configure(uint32_t rateHz, uint32_t chans) override;
    void applyParameters(const aul_fx_parameq &r, bool immediate) override;
    void processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) override;
    void design();

    Biquad filters_[2];
    LinearRamp centreOctaves_; // log2 of the centre in Hz: a glide moves at an even musical pace
    LinearRamp bandwidthOctaves_;
    LinearRamp gainDb_;
};

} // namespace aul::fx
