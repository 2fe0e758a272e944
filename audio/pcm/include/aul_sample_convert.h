// Float (in int16 units) to int16 with saturation and round-half-even, written so that the compiler
// inlines and vectorises it: the library rounding calls are not inlined without -ffast-math-style flags,
// and on the mixers' hot path they cost more than the mixing itself.
#pragma once

#include <cstdint>

namespace aul {

// The value floatToInt16 gives, still as a float: mixers hand their sums on in this form.
inline float roundClipToInt16Range(float v) {
    // Clamped first, so the magic-number rounding below only ever sees |v| <= 32768, where adding and
    // removing 1.5 * 2^23 leaves the value rounded to the nearest integer, halves to even.
    // Plain comparisons rather than std::clamp: they compile to branch-free min/max.
    v = v < -32768.0f ? -32768.0f : v;
    v = v > 32767.0f ? 32767.0f : v;
    constexpr float kMagic = 12582912.0f;
    return (v + kMagic) - kMagic;
}

inline int16_t floatToInt16(float v) { return static_cast<int16_t>(static_cast<int32_t>(roundClipToInt16Range(v))); }

} // namespace aul
