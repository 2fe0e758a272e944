// The effects' float-to-int16 conversion against the plain rule it stands for: saturate, NaN to 0,
// otherwise round to nearest with halves to even (std::lrint in the default rounding mode). Every half
// and its neighbours one step either side across the whole range and beyond, where rounding rules
// differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "fx/pcm16.h"

namespace {

int16_t plainRule(float x) {
    const float v = x * 32768.0f;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    if (v != v) return 0;
    return static_cast<int16_t>(std::lrint(v));
}

} // namespace

TEST(FxPcm16, ToInt16MatchesThePlainRuleAtEveryHalfAndBeyondFullScale) {
    for (int k = -2 * 33000; k <= 2 * 33000; ++k) {
        const float v = static_cast<float>(k) * 0.5f;
        for (const float x : {v, std::nextafter(v, -1e9f), std::nextafter(v, 1e9f)}) {
            const float in = x / 32768.0f;
            ASSERT_EQ(aul::fx::toInt16(in), plainRule(in)) << "value " << x;
        }
    }
    for (const float x : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 1e-40f, -0.0f})
        EXPECT_EQ(aul::fx::toInt16(x), plainRule(x)) << "value " << x;
}
