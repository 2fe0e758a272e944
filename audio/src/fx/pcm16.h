// int16 <-> float conversion shared by every effect: the chain hands effects int16 blocks, the DSP
// works in float on a -1..1 scale, and the way back rounds to nearest and saturates so that a loud
// result clips instead of wrapping round to the opposite sign.
#pragma once

#include <cmath>
#include <cstdint>

namespace aul::fx {

inline constexpr float kInt16Scale = 32768.0f;

inline float toFloat(int16_t s) { return static_cast<float>(s) * (1.0f / kInt16Scale); }

inline int16_t toInt16(float x) {
    const float v = x * kInt16Scale;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    if (v != v) return 0; // a NaN must not reach the conversion (undefined) nor the speakers
    return static_cast<int16_t>(std::lrint(v));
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
