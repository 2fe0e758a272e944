// Biquad: the RBJ cookbook designs.
#include "fx/biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aul::fx {

// Turns filter settings into coefficients for three shapes. Each design passes its frequency
// through this clamp, converts it to the angle w0 and divides everything by a0, which process()
// relies on. At 8000 Hz the ceiling is 3600 Hz, so w0 stays within 0.9 pi and sin(w0), a divisor
// in peaking, stays above zero.
double Biquad::clampDesignHz(double hz, uint32_t rateHz) {
    return std::clamp(hz, 1.0, 0.45 * static_cast<double>(rateHz));
}

Biquad::Coefficients Biquad::peaking(double centreHz, double bandwidthOctaves, double gainDb, uint32_t rateHz) {
    const double w0 = 2.0 * std::numbers::pi * clampDesignHz(centreHz, rateHz) / rateHz;
    const double sinW0 = std::sin(w0);
    const double cosW0 = std::cos(w0);
    const double alpha = sinW0 * std::sinh(std::numbers::ln2 / 2.0 * bandwidthOctaves * w0 / sinW0);
    // Divides by 40, not 20, because a acts in both numerator and denominator and the peak gain is
    // a * a. At 0 dB a is 1, both sides match and the input passes unchanged.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double a0 = 1.0 + alpha / a;
    Coefficients c;
    c.b0 = (1.0 + alpha * a) / a0;
    c.b1 = -2.0 * cosW0 / a0;
    c.b2 = (1.0 - alpha * a) / a0;
    c.a1 = c.b1;
    c.a2 = (1.0 - alpha / a) / a0;
    return c;
}

Biquad::Coefficients Biquad::lowPass(double cutoffHz, double q, uint32_t rateHz) {
    const double w0 = 2.0 * std::numbers::pi * clampDesignHz(cutoffHz, rateHz) / rateHz;
    const double cosW0 = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    Coefficients c;
    c.b0 = (1.0 - cosW0) / 2.0 / a0;
    c.b1 = (1.0 - cosW0) / a0;
    c.b2 = c.b0;
    c.a1 = -2.0 * cosW0 / a0;
    c.a2 = (1.0 - alpha) / a0;
    return c;
}

Biquad::Coefficients Biquad::bandPass(double centreHz, double q, uint32_t rateHz) {
    const double w0 = 2.0 * std::numbers::pi * clampDesignHz(centreHz, rateHz) / rateHz;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    Coefficients c;
    c.b0 = alpha / a0;
    c.b1 = 0.0;
    c.b2 = -alpha / a0;
    c.a1 = -2.0 * std::cos(w0) / a0;
    c.a2 = (1.0 - alpha) / a0;
    return c;
}

} // namespace aul::fx
