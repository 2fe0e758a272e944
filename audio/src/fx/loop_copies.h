// The effects' per-sample loops are built twice, for baseline x86-64 (the shipped build runs
// anywhere) and for AVX2, and a flag read once from the processor picks the copy, as the mixing loops
// do. Both copies do the same float operations in the same order on every sample (the module is built
// without fused multiply-adds), so the output does not depend on the machine; AVX2 only widens the
// loops that run across frames and drops the register moves of the two-operand encoding.
//
// An effect declares AUL_FX_LOOP_COPIES in its class, defines processFrames (the body of processBlock)
// with AUL_FX_INLINE, and ends its file with AUL_FX_DEFINE_LOOP_COPIES(Class). Helpers that the body
// calls for per-sample work are AUL_FX_INLINE too, so that they are built into each copy.
#pragma once

#include <cstdint>

#define AUL_FX_INLINE __attribute__((always_inline)) inline

#if defined(__x86_64__)
#define AUL_FX_AVX2 __attribute__((target("avx2")))
#else
#define AUL_FX_AVX2
#endif

namespace aul::fx {

// Whether the AVX2 copies run: the processor has AVX2 and no test asked for the baseline.
bool runAvx2Loops();
// Tests: runs the baseline copies even where the processor has AVX2, so that both can be checked.
void useBaselineLoopsOnly(bool baselineOnly);

} // namespace aul::fx

#define AUL_FX_LOOP_COPIES                                                                        \
    void processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) override; \
    void processFrames(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans);         \
    void processBlockBaseline(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans);  \
    void processBlockAvx2(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans)

#define AUL_FX_DEFINE_LOOP_COPIES(Class)                                                                \
    void Class::processBlockBaseline(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) { \
        processFrames(samples, frames, stride, chans);                                                  \
    }                                                                                                   \
    AUL_FX_AVX2 void Class::processBlockAvx2(int16_t *samples, uint32_t frames, uint32_t stride,         \
                                             uint32_t chans) {                                          \
        processFrames(samples, frames, stride, chans);                                                  \
    }                                                                                                   \
    void Class::processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) {      \
        if (runAvx2Loops()) processBlockAvx2(samples, frames, stride, chans);                           \
        else processBlockBaseline(samples, frames, stride, chans);                                      \
    }
