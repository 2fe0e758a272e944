// Lfo: the low-frequency oscillator that sweeps the chorus and flanger delay. One phase for the
// effect; the right channel reads it at an offset (the records' phase setting), so both sides stay
// locked however the frequency changes.
#pragma once

#include <cmath>
#include <cstdint>

namespace aul::fx {

class Lfo {
public:
    void reset() { phaseCycles_ = 0.0; }
    void setFrequency(float hz, uint32_t rateHz) { incrementCycles_ = static_cast<double>(hz) / rateHz; }

    // Real-time.
    float phase() const { return static_cast<float>(phaseCycles_); }
    void advance(uint32_t frames) {
        phaseCycles_ += incrementCycles_ * frames;
        phaseCycles_ -= std::floor(phaseCycles_);
    }

    // Both shapes run -1..1 and start at 0 rising, so switching shape moves the delay only a little.
    static float triangle(float phaseCycles);
    static float sine(float phaseCycles);

private:
    double phaseCycles_ = 0.0; // double: at 0.01 Hz a float increment would stall the phase
    double incrementCycles_ = 0.0;
};

} // namespace aul::fx
