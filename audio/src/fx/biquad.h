// Biquad: a second-order IIR section with the RBJ "audio EQ cookbook" designs the effects need
// (peaking for the parametric EQ, low-pass and band-pass for the distortion). Double precision:
// the parametric EQ runs down to 80 Hz, where float coefficients of a biquad near DC lose enough
// precision to leave a gain error and noise at 0 dB.
#pragma once

#include <cstdint>

namespace aul::fx {

class Biquad {
public:
    struct Coefficients {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0; // normalised: a0 = 1
    };

    // Design frequencies are clamped below Nyquist (0.45 x rate) so that every setting the records
    // allow stays stable at any rate.
    static Coefficients peaking(double centreHz, double bandwidthOctaves, double gainDb, uint32_t rateHz);
    static Coefficients lowPass(double cutoffHz, double q, uint32_t rateHz);
    // Constant 0 dB peak gain.
    static Coefficients bandPass(double centreHz, double q, uint32_t rateHz);
    static double clampDesignHz(double hz, uint32_t rateHz);

    void setCoefficients(const Coefficients &c) { c_ = c; }
    void clear() { s1_ = s2_ = 0.0; }

    // Real-time. Transposed direct form II: coefficients may change between samples without the
    // state blowing up, which lets a ramped update recompute them every few frames.
    double process(double x) {
        const double y = c_.b0 * x + s1_;
        s1_ = c_.b1 * x - c_.a1 * y + s2_;
        s2_ = c_.b2 * x - c_.a2 * y;
        return y;
    }

private:
    Coefficients c_;
    double s1_ = 0.0;
    double s2_ = 0.0;
};

} // namespace aul::fx
