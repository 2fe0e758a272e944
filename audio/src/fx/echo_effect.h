// EchoEffect: a delay line per side with its own delay and feedback; with pan delay on, the feedback
// of each side goes into the other side's line, so repeats bounce left, right, left (ping-pong).
// Delay changes fade between the old and new taps rather than bending the pitch of the repeats.
#pragma once

#include <cstdint>

#include "aul_fx_records.h"
#include "fx/delay_line.h"
#include "fx/linear_ramp.h"
#include "fx/loop_copies.h"
#include "fx/record_effect.h"
#include "fx/tap_crossfade.h"

namespace aul::fx {

class EchoEffect final : public RecordEffect<aul_fx_echo> {
public:
    EchoEffect();

private:
    aul_fx_echo clampRecord(const aul_fx_echo &r) const override;
    void configure(uint32_t rateHz, uint32_t chans) override;
    void applyParameters(const aul_fx_echo &r, bool immediate) override;
    AUL_FX_LOOP_COPIES;

    // Frames are processed in runs of at most this many, each no longer than any lag it reads.
    static constexpr uint32_t kRunFrames = 256;
    uint32_t runLimit(uint32_t side, uint32_t frames) const;
    void readTaps(uint32_t side, uint32_t frames, float *out) const;

    DelayLine lines_[2];
    TapCrossfade taps_[2];
    LinearRamp wetFraction_;
    LinearRamp feedbackFraction_;
    LinearRamp swapAmount_; // 0 each side feeds itself back, 1 each side feeds the other
};

} // namespace aul::fx
