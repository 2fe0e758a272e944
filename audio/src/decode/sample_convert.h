// Conversion of decoded samples to the layer's signed 16-bit format. Shared by both decoders so that a
// file gives the same samples whichever library opened it.
//
// Rounding: to nearest, ties away from zero (symmetric around 0, so no DC offset creeps in from the
// ties). Values beyond full scale saturate at -32768 / 32767 instead of wrapping. Float full scale is
// 1.0 = 32768, the convention of both libraries, so a float file written from int16 reads back exactly.
#pragma once

#include <cstdint>

namespace aul::sample_convert {

inline int16_t saturate(int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}

// `v` holds the sample left-justified in 32 bits (8-bit sources << 24, 24-bit sources << 8), the form
// both libraries hand out; 16-bit sources have zero low bits and pass unchanged.
inline int16_t fromInt32(int32_t v) {
    const int64_t x = v;
    return saturate(x >= 0 ? (x + 0x8000) >> 16 : -((-x + 0x8000) >> 16));
}

inline int16_t fromFloat(float v) {
    const float s = v * 32768.0f; // exact: a power of two
    if (s >= 32767.0f) return 32767;
    if (s <= -32768.0f) return -32768;
    if (!(s == s)) return 0; // NaN from a damaged file
    // |s| < 2^15 leaves at least 8 fraction bits, so adding 0.5 is exact and truncation rounds.
    return static_cast<int16_t>(s >= 0.0f ? static_cast<int32_t>(s + 0.5f) : -static_cast<int32_t>(-s + 0.5f));
}

inline int16_t fromDouble(double v) {
    const double s = v * 32768.0;
    if (s >= 32767.0) return 32767;
    if (s <= -32768.0) return -32768;
    if (!(s == s)) return 0;
    return static_cast<int16_t>(s >= 0.0 ? static_cast<int32_t>(s + 0.5) : -static_cast<int32_t>(-s + 0.5));
}

} // namespace aul::sample_convert
