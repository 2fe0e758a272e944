// Decoded float samples to int16 against the plain rule the decoders have always applied: saturate,
// NaN to 0, otherwise round to nearest with halves away from zero. Every half and its neighbours
// across the whole range and beyond, single and double precision; and the block loops give what the
// per-sample function gives, in every layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "decode/sample_convert.h"

namespace {

template <typename T>
int16_t plainRule(T v) {
    const T s = v * T(32768);
    if (s >= T(32767)) return 32767;
    if (s <= T(-32768)) return -32768;
    if (!(s == s)) return 0;
    return static_cast<int16_t>(s >= T(0) ? static_cast<int32_t>(s + T(0.5)) : -static_cast<int32_t>(-s + T(0.5)));
}

template <typename T>
void checkAllHalves() {
    using aul::sample_convert::fromDouble;
    using aul::sample_convert::fromFloat;
    auto convert = [](T x) { return sizeof(T) == sizeof(float) ? fromFloat(static_cast<float>(x)) : fromDouble(static_cast<double>(x)); };
    for (int k = -2 * 33000; k <= 2 * 33000; ++k) {
        const T v = static_cast<T>(k) * T(0.5);
        for (const T s : {v, std::nextafter(v, T(-1e9)), std::nextafter(v, T(1e9))}) {
            const T x = s / T(32768);
            ASSERT_EQ(convert(x), plainRule(x)) << "value " << s;
        }
    }
    for (const T x : {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                      -std::numeric_limits<T>::infinity(), T(1e30), T(-1e30), T(-0.0)})
        EXPECT_EQ(convert(x), plainRule(x)) << "value " << x;
}

} // namespace

TEST(SampleConvert, FloatAndDoubleRoundAsThePlainRuleEverywhere) {
    checkAllHalves<float>();
    checkAllHalves<double>();
}

TEST(SampleConvert, BlockLoopsGiveThePerSampleResults) {
    using namespace aul::sample_convert;
    std::vector<float> left(37), right(37);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(i) / 17.0f - 1.1f;
        right[i] = 1.05f - static_cast<float>(i) / 19.0f;
    }
    std::vector<int16_t> out(left.size() * 2);
    convertPlanarStereo(left.data(), right.data(), out.data(), left.size(), fromFloat);
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(out[2 * i], fromFloat(left[i]));
        ASSERT_EQ(out[2 * i + 1], fromFloat(right[i]));
    }
    convertRun(left.data(), out.data(), left.size(), fromFloat);
    for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(out[i], fromFloat(left[i]));
    std::vector<int16_t> strided(left.size() * 3, 7);
    convertStrided(left.data() + 1, 2, strided.data() + 2, 3, left.size() / 2, fromFloat);
    for (size_t i = 0; i < left.size() / 2; ++i) {
        ASSERT_EQ(strided[3 * i + 2], fromFloat(left[1 + 2 * i]));
        ASSERT_EQ(strided[3 * i], 7);
    }
}
