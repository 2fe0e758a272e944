// SampleMath.h — the sample arithmetic of the engine's callbacks: results truncated toward zero and
// held to the 16-bit range, never wrapped.
#pragma once

#include <cmath>
#include <cstdint>

namespace tambrel {

inline int16_t saturate16(double value) {
    if (!(value == value)) // NaN: a corrupt factor silences rather than wraps
        return 0;
    if (value >= 32767.0)
        return 32767;
    if (value <= -32768.0)
        return -32768;
    return static_cast<int16_t>(std::trunc(value));
}

inline int16_t saturate16(int64_t value) {
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    return static_cast<int16_t>(value);
}

// Sample times factor, truncated toward zero (15000/10000 turns -3 into -4, not -5).
inline int16_t scaleSample(int16_t sample, double factor) { return saturate16(static_cast<double>(sample) * factor); }

// Every sample of a mono or stereo buffer; other layouts are left alone, as the callers expect.
inline void scaleBuffer(int16_t *samples, uint32_t lengthBytes, uint32_t channels, double factor) {
    if (channels != 1 && channels != 2)
        return;
    const uint32_t count = lengthBytes / (2u * channels) * channels;
    for (uint32_t i = 0; i < count; ++i)
        samples[i] = scaleSample(samples[i], factor);
}

} // namespace tambrel
