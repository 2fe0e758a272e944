// int16 <-> float conversion shared by every effect: the chain hands effects int16 blocks, the DSP
// works in float on a -1..1 scale, and the way back rounds to nearest and saturates so that a loud
// result clips instead of wrapping round to the opposite sign.
#pragma once

#include <cmath>
#include <cstdint>

namespace aul::fx {

inline constexpr float kInt16Scale = 32768.0f;

inline float toFloat(int16_t s) { return static_cast<float>(s) * (1.0f / kInt16Scale); }

// Written without a library call or branches (std::lrint is a call unless errno handling is off):
// NaN to 0, clamped, then rounded by adding and removing 1.5 x 2^23, which leaves |v| <= 2^15 rounded
// to the nearest integer, halves to even, exactly as lrint in the default rounding mode.
inline int16_t toInt16(float x) {
    float v = x * kInt16Scale;
    v = v == v ? v : 0.0f; // a NaN must not reach the conversion (undefined) nor the speakers
    v = v > -32768.0f ? v : -32768.0f;
    v = v < 32767.0f ? v : 32767.0f;
    constexpr float kMagic = 12582912.0f;
    return static_cast<int16_t>(static_cast<int32_t>((v + kMagic) - kMagic));
}

// Decibels to an amplitude factor; exactly 1 at 0 dB so that neutral gains stay bit-exact.
inline float dbToGain(float db) { return db == 0.0f ? 1.0f : std::pow(10.0f, db / 20.0f); }

// Record fields from callers are clamped into the effect's range; a NaN takes the field's default
// rather than poisoning the filter state.
inline float clampField(float v, float lo, float hi, float fallback) {
    if (v != v) return fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}

inline int32_t clampField(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace aul::fx
