// The mixers' per-sample loops: a source's frames times its gains added into a mixer's float sum, and
// the sum rounded and clipped to int16 values. They are where a big graph spends its time, so each is
// built twice (baseline x86-64 and AVX2) and the copy the processor can run is picked when the library
// loads; the arithmetic is the same in both (no fused multiply-add, same rounding), so every sample
// comes out the same on any machine.
//
// Sums are in int16 units. `assign` writes the products instead of adding them: a mixer's first source
// fills its sum without the sum having been cleared first. Sources are `stride` samples per frame, of
// which the first one or two are used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aul::mix {

// A stereo source into a stereo sum: left times l, right times r (per frame with the *Ramp forms).
void stereo(float *sum, const int16_t *in, size_t stride, size_t frames, float l, float r, bool assign);
void stereo(float *sum, const float *in, size_t stride, size_t frames, float l, float r, bool assign);
void stereoRamp(float *sum, const int16_t *in, size_t stride, size_t frames, const float *l, const float *r,
                bool assign);
void stereoRamp(float *sum, const float *in, size_t stride, size_t frames, const float *l, const float *r,
                bool assign);

// A mono source (its first sample per frame) into both sides of a stereo sum.
void monoToStereo(float *sum, const int16_t *in, size_t stride, size_t frames, float l, float r, bool assign);
void monoToStereo(float *sum, const float *in, size_t stride, size_t frames, float l, float r, bool assign);
void monoToStereoRamp(float *sum, const int16_t *in, size_t stride, size_t frames, const float *l, const float *r,
                      bool assign);
void monoToStereoRamp(float *sum, const float *in, size_t stride, size_t frames, const float *l, const float *r,
                      bool assign);

// Into a mono sum: the first sample of each frame, or with `average` the mean of the first two.
void toMono(float *sum, const int16_t *in, size_t stride, size_t frames, bool average, float g, bool assign);
void toMono(float *sum, const float *in, size_t stride, size_t frames, bool average, float g, bool assign);
void toMonoRamp(float *sum, const int16_t *in, size_t stride, size_t frames, bool average, const float *g,
                bool assign);
void toMonoRamp(float *sum, const float *in, size_t stride, size_t frames, bool average, const float *g,
                bool assign);

// Saturates to -32768..32767 and rounds to the nearest integer, halves to even: in place, keeping float
// (a sum handed on to the next mixer), or into int16.
void roundClip(float *samples, size_t n);
void roundClip(const float *sum, int16_t *out, size_t n);

// Tests: runs the baseline copies even where the processor has AVX2, so that both can be checked.
void useBaselineOnly(bool baselineOnly);

} // namespace aul::mix
