// Conversion of decoded samples to the layer's signed 16-bit format. Shared by both decoders so that a
// file gives the same samples whichever library opened it.
//
// Rounding: to nearest, ties away from zero (symmetric around 0, so no DC offset creeps in from the
// ties). Values beyond full scale saturate at -32768 / 32767 instead of wrapping. Float full scale is
// 1.0 = 32768, the convention of both libraries, so a float file written from int16 reads back exactly.
//
// Decoding spends much of its time here, so the per-sample functions are written without branches
// (selects the compiler turns into min/max and blends) and the block loops below index with size_t
// over restrict pointers: that lets the compiler vectorise them. Their results are those of the plain
// per-sample rules above, bit for bit.
#pragma once

#include <cstddef>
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
    float s = v * 32768.0f;        // exact: a power of two
    s = s == s ? s : 0.0f;         // NaN from a damaged file
    s = s > -32768.0f ? s : -32768.0f;
    s = s < 32767.0f ? s : 32767.0f;
    // |s| <= 2^15 leaves at least 8 fraction bits, so adding or taking 0.5 is exact and truncation
    // then rounds half away from zero. At the clamps the half is cut off again (32767.5 -> 32767).
    const float r = s >= 0.0f ? s + 0.5f : s - 0.5f;
    return static_cast<int16_t>(static_cast<int32_t>(r));
}

inline int16_t fromDouble(double v) {
    double s = v * 32768.0;
    s = s == s ? s : 0.0;
    s = s > -32768.0 ? s : -32768.0;
    s = s < 32767.0 ? s : 32767.0;
    const double r = s >= 0.0 ? s + 0.5 : s - 0.5;
    return static_cast<int16_t>(static_cast<int32_t>(r));
}

// `count` samples, one after another.
template <typename T, typename Convert>
inline void convertRun(const T *__restrict in, int16_t *__restrict out, size_t count, Convert convert) {
    for (size_t i = 0; i < count; ++i) out[i] = convert(in[i]);
}

// Two planes into interleaved stereo.
template <typename T, typename Convert>
inline void convertPlanarStereo(const T *__restrict left, const T *__restrict right, int16_t *__restrict out,
                                size_t frames, Convert convert) {
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = convert(left[i]);
        out[2 * i + 1] = convert(right[i]);
    }
}

// One sample in `inStride` into one in `outStride`: the rarer layouts.
template <typename T, typename Convert>
inline void convertStrided(const T *__restrict in, size_t inStride, int16_t *__restrict out, size_t outStride,
                           size_t count, Convert convert) {
    for (size_t i = 0; i < count; ++i) out[i * outStride] = convert(in[i * inStride]);
}

} // namespace aul::sample_convert
