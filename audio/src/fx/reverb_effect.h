// ReverbEffect: an algorithmic reverb, a feedback delay network of eight lines mixed through an
// orthogonal (Hadamard) matrix, fed by two short allpass diffusers per side. Each line's loss is set
// from its length so that the tail falls 60 dB in the reverb time at low frequencies and in reverb
// time x high-frequency ratio at high frequencies (a first-order shelf per line, crossing over
// around 3 kHz). The input is scaled by the in gain; the tail is added to the dry signal at the
// reverb-mix level.
#pragma once

#include <array>
#include <cstdint>

#include "aul_fx_records.h"
#include "fx/delay_line.h"
#include "fx/linear_ramp.h"
#include "fx/record_effect.h"

namespace aul::fx {

class ReverbEffect final : public RecordEffect<aul_fx_reverb> {
public:
    static constexpr uint32_t kLines = 8;
    static constexpr uint32_t kDiffusersPerSide = 2;

    ReverbEffect();

private:
    // Schroeder allpass: smears an input click into a short burst before it enters the network.
    struct Diffuser {
        DelayLine line;
        uint32_t lagFrames = 1;
        float process(float x);
    };
    // The per-line loss: c0 + c1 x first-order allpass, i.e. gain g0 at DC and gHigh at Nyquist.
    struct Loss {
        float c0 = 0.0f;
        float c1 = 0.0f;
        float state = 0.0f;
        float process(float x, float allpassCoefficient) {
            const float a = allpassCoefficient * x + state;
            state = x - allpassCoefficient * a;
            return c0 * x + c1 * a;
        }
    };

    aul_fx_reverb clampRecord(const aul_fx_reverb &r) const override;
    void configure(uint32_t rateHz, uint32_t chans) override;
    void applyParameters(const aul_fx_reverb &r, bool immediate) override;
    void processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) override;
    void designLosses();

    std::array<DelayLine, kLines> lines_;
    std::array<uint32_t, kLines> lineLagFrames_{};
    std::array<Loss, kLines> losses_{};
    std::array<std::array<Diffuser, kDiffusersPerSide>, 2> diffusers_;
    float crossoverAllpass_ = 0.0f;
    LinearRamp inGain_;
    LinearRamp mixGain_;
    LinearRamp reverbTimeMs_;
    LinearRamp highRatio_;
};

} // namespace aul::fx
