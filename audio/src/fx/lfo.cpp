// Lfo: the two wave shapes.
#include "fx/lfo.h"

#include <cmath>
#include <numbers>

namespace aul::fx {

float Lfo::triangle(float p) {
    p -= std::floor(p);
    if (p < 0.25f) return 4.0f * p;
    if (p < 0.75f) return 2.0f - 4.0f * p;
    return 4.0f * p - 4.0f;
}

float Lfo::sine(float p) { return std::sin(2.0f * std::numbers::pi_v<float> * p); }

} // namespace aul::fx
