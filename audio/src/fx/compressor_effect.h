// CompressorEffect: a feed-forward compressor. A peak detector with attack and release follows the
// louder of the two channels (so the stereo image does not wander); above the threshold the level is
// brought down by the ratio; the makeup gain follows; the audio path is delayed by the predelay so
// that the detector looks ahead of what it turns down.
#pragma once

#include <cstdint>

#include "aul_fx_records.h"
#include "fx/delay_line.h"
#include "fx/linear_ramp.h"
#include "fx/record_effect.h"
#include "fx/tap_crossfade.h"

namespace aul::fx {

class CompressorEffect final : public RecordEffect<aul_fx_compressor> {
public:
    CompressorEffect();

private:
    aul_fx_compressor clampRecord(const aul_fx_compressor &r) const override;
    void configure(uint32_t rateHz, uint32_t chans) override;
    void applyParameters(const aul_fx_compressor &r, bool immediate) override;
    void processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) override;

    DelayLine lookAhead_[2];
    TapCrossfade predelay_;
    float envelope_ = 0.0f; // linear peak level, 1 = full scale
    float attackCoefficient_ = 0.0f;
    float releaseCoefficient_ = 0.0f;
    LinearRamp thresholdDb_;
    LinearRamp slope_; // 1 - 1/ratio: the share of the overshoot taken away
    LinearRamp makeupDb_;
};

} // namespace aul::fx
