// DelayLine: allocation and the interpolated read.
#include "fx/delay_line.h"

#include <algorithm>
#include <cmath>

namespace aul::fx {

void DelayLine::allocate(uint32_t maxLagFrames) {
    uint32_t size = 2;
    // Two spare frames: the interpolated read touches lag + 1.
    while (size < maxLagFrames + 2) size <<= 1;
    buffer_.assign(size, 0.0f);
    mask_ = size - 1;
    position_ = 0;
}

void DelayLine::clear() {
    std::fill(buffer_.begin(), buffer_.end(), 0.0f);
    position_ = 0;
}

float DelayLine::readFractional(float lagFrames) const {
    const float limit = static_cast<float>(maxLagFrames());
    // Written out rather than std::clamp so that a NaN lag lands on 1 instead of reaching the
    // float-to-integer conversion below (undefined for NaN).
    const float lag = lagFrames > 1.0f ? (lagFrames < limit ? lagFrames : limit) : 1.0f;
    const float whole = std::floor(lag);
    const float frac = lag - whole;
    const uint32_t k = static_cast<uint32_t>(whole);
    const float a = read(k);
    if (frac == 0.0f) return a;
    return a + (read(k + 1) - a) * frac;
}

} // namespace aul::fx
