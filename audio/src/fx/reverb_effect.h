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
#include "fx/loop_copies.h"
#include "fx/record_effect.h"

namespace aul::fx {

class ReverbEffect final : public RecordEffect<aul_fx_reverb> {
public:
    static constexpr uint32_t kLines = 8;
    static constexpr uint32_t kDiffusersPerSide = 2;

    ReverbEffect();

private:
    // Four lines' values side by side: the network is processed four lines to a vector, each lane doing
    // exactly the scalar arithmetic of its line.
    typedef float Lanes __attribute__((vector_size(16)));

    // Schroeder allpass: smears an input click into a short burst before it enters the network.
    struct Diffuser {
        DelayLine line;
        uint32_t lagFrames = 1;
        // `count` (at most lagFrames, kChunkFrames) samples in place.
        void processRun(float *x, uint32_t count);
    };
    // Frames taken at a time; the diffusers' shortest lag bounds it too (see chunkFrames_).
    static constexpr uint32_t kChunkFrames = 64;

    aul_fx_reverb clampRecord(const aul_fx_reverb &r) const override;
    void configure(uint32_t rateHz, uint32_t chans) override;
    void applyParameters(const aul_fx_reverb &r, bool immediate) override;
    AUL_FX_LOOP_COPIES;
    void designLosses();
    static void gatherLanes(const float *const *line, uint32_t m, Lanes *out);
    static void mixAndFeed(const Lanes *lo, const Lanes *hi, const float *dl, const float *dr, uint32_t m,
                           float *left, float *right, float *const *line);

    std::array<DelayLine, kLines> lines_;
    std::array<uint32_t, kLines> lineLagFrames_{};
    // The per-line loss, c0 + c1 x first-order allpass, i.e. gain g0 at DC and gHigh at Nyquist; lines
    // 0-3 in [0], 4-7 in [1].
    Lanes lossC0_[2]{};
    Lanes lossC1_[2]{};
    Lanes lossState_[2]{};
    std::array<std::array<Diffuser, kDiffusersPerSide>, 2> diffusers_;
    float crossoverAllpass_ = 0.0f;
    uint32_t chunkFrames_ = 1;
    LinearRamp inGain_;
    LinearRamp mixGain_;
    LinearRamp reverbTimeMs_;
    LinearRamp highRatio_;
};

} // namespace aul::fx
