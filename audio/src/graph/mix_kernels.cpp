// Mixing loops, each built for baseline x86-64 and for AVX2; see mix_kernels.h.
//
// The loops are plain C++ over size_t indices that GCC vectorises. Each public function picks a loop
// for the common shapes (stereo sources two samples per frame, mono one, assigning or adding) so the
// vectoriser sees constant strides, and is compiled twice, once with AVX2 enabled; a flag read once
// from the processor picks the copy. (Not GCC's target_clones: its resolvers run while the dynamic
// loader relocates, before a sanitizer's runtime is up, and crash the ThreadSanitizer build.) The
// graph's module is compiled with -ffp-contract=off: a fused multiply-add would round differently from
// the separate multiply and add, and the mix must not depend on the machine.
#include "graph/mix_kernels.h"

#include <atomic>

#include "aul_sample_convert.h"

// Scales source samples into a float sum and turns the finished sum into 16-bit range. A public
// call passes through the wrapper made by AUL_MIX_FUNCTION, which asks hasAvx2 and enters one of
// two builds of the same body; there AUL_DISPATCH or toMonoAny turns the runtime stride and assign
// flag into template arguments, and a loop does the arithmetic through put. Integer samples are
// converted without normalising, so 16384 at gain 0.5 contributes 8192, and sums may exceed the
// 16-bit range until roundClip. The only shared state is the processor flag and the baseline
// switch.
#define AUL_INLINE __attribute__((always_inline)) inline

#if defined(__x86_64__)
// Raises the instruction set for one function while the rest of the file stays baseline. A
// function marked so may run only after hasAvx2 has said yes, or the processor meets instructions
// it lacks.
#define AUL_AVX2 __attribute__((target("avx2")))
namespace {
// Atomic because it may be switched while other threads mix; relaxed order is enough, as no other
// data is published through it.
std::atomic<bool> g_baselineOnly{false};
bool hasAvx2() {
    // Set on the first call, which the language makes thread-safe, and constant from then on.
    static const bool avx2 = [] {
        // Fills the processor data that the next line reads, in case this runs before the runtime
        // has done so; repeating it does no harm.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    // The switch is read outside the static, so a change counts from the next call. It can only
    // turn AVX2 off, never force it on where the processor lacks it.
    return avx2 && !g_baselineOnly.load(std::memory_order_relaxed);
}
} // namespace
// Defines `name` with `params` and the body that follows, built a second time for AVX2 and run so
// where the processor has it.
#define AUL_MIX_FUNCTION(name, params, args, ...)                                                                \
    namespace {                                                                                                   \
    void name##Baseline params { __VA_ARGS__ }                                                                    \
    AUL_AVX2 void name##Avx2 params { __VA_ARGS__ }                                                               \
    }                                                                                                             \
    void name params {                                                                                            \
        if (hasAvx2()) name##Avx2 args;                                                                           \
        else name##Baseline args;                                                                                 \
    }
#else
// Elsewhere there is a single build and `args` goes unused; it stays in the signature so that the
// definitions below serve both cases.
#define AUL_MIX_FUNCTION(name, params, args, ...) \
    void name params { __VA_ARGS__ }
#endif

namespace aul::mix {

namespace {

// Assign or add is settled at compile time, leaving no branch inside the loops. Assigning ignores
// what the sum held, so the first source into a buffer can spare clearing it.
template <bool kAssign>
AUL_INLINE void put(float &s, float v) {
    if constexpr (kAssign) s = v;
    else s += v;
}

// A kStride of 0 means the stride is known only at run time. The stride counts samples: with 6,
// frame 3 reads in[18] and in[19] and writes sum[6] and sum[7], and the other four channels are
// skipped. It must be at least 2, or the right side would read the next frame. The loops are
// always inlined so that each is compiled with the instruction set of the function calling it, and
// __restrict requires that the sum and the input do not overlap.
template <size_t kStride, bool kAssign, typename S>
AUL_INLINE void stereoLoop(float *__restrict sum, const S *__restrict in, size_t runtimeStride, size_t frames,
                           float l, float r) {
    const size_t stride = kStride ? kStride : runtimeStride;
    for (size_t i = 0; i < frames; ++i) {
        put<kAssign>(sum[2 * i], static_cast<float>(in[i * stride]) * l);
        put<kAssign>(sum[2 * i + 1], static_cast<float>(in[i * stride + 1]) * r);
    }
}

// As stereoLoop, but each frame has its own gains, so `l` and `r` must hold `frames` entries. Left
// samples of 1000 under gains 0, 0.5 and 1 give 0, 500 and 1000.
template <size_t kStride, bool kAssign, typename S>
AUL_INLINE void stereoRampLoop(float *__restrict sum, const S *__restrict in, size_t runtimeStride, size_t frames,
                               const float *__restrict l, const float *__restrict r) {
    const size_t stride = kStride ? kStride : runtimeStride;
    for (size_t i = 0; i < frames; ++i) {
        put<kAssign>(sum[2 * i], static_cast<float>(in[i * stride]) * l[i]);
        put<kAssign>(sum[2 * i + 1], static_cast<float>(in[i * stride + 1]) * r[i]);
    }
}

// One input sample feeds both sides: 1000 with l = 0.25 and r = 0.75 gives 250 and 750. With a
// stride above 1 only the first channel of each frame is heard.
template <size_t kStride, bool kAssign, typename S>
AUL_INLINE void monoLoop(float *__restrict sum, const S *__restrict in, size_t runtimeStride, size_t frames, float l,
                         float r) {
    const size_t stride = kStride ? kStride : runtimeStride;
    for (size_t i = 0; i < frames; ++i) {
        const float x = static_cast<float>(in[i * stride]);
        put<kAssign>(sum[2 * i], x * l);
        put<kAssign>(sum[2 * i + 1], x * r);
    }
}

// The gain arrays are indexed by frame, not by sample, so the stride does not affect them.
template <size_t kStride, bool kAssign, typename S>
AUL_INLINE void monoRampLoop(float *__restrict sum, const S *__restrict in, size_t runtimeStride, size_t frames,
                             const float *__restrict l, const float *__restrict r) {
    const size_t stride = kStride ? kStride : runtimeStride;
    for (size_t i = 0; i < frames; ++i) {
        const float x = static_cast<float>(in[i * stride]);
        put<kAssign>(sum[2 * i], x * l[i]);
        put<kAssign>(sum[2 * i + 1], x * r[i]);
    }
}

// kRamp: g is per frame, else g[0] for all.
template <bool kAverage, bool kRamp, bool kAssign, typename S>
AUL_INLINE void toMonoLoop(float *__restrict sum, const S *__restrict in, size_t stride, size_t frames,
                           const float *__restrict g) {
    for (size_t i = 0; i < frames; ++i) {
        // The halves are taken in float, where two samples of 32767 add to 65534 without overflow
        // and average to 32767. Averaging reads a second sample per frame and so needs a stride of
        // at least 2; otherwise the first channel alone is taken.
        const float x = kAverage ? 0.5f * (static_cast<float>(in[i * stride]) + static_cast<float>(in[i * stride + 1]))
                                 : static_cast<float>(in[i * stride]);
        // Without a ramp the index stays 0, which lets the callers pass the address of a single
        // gain.
        put<kAssign>(sum[i], x * g[kRamp ? i : 0]);
    }
}

// Calls loop<stride, assign> with the stride made a constant where it is the expected one.
#define AUL_DISPATCH(loop, expectedStride, ...)                                                                  \
    do {                                                                                                         \
        if (stride == (expectedStride)) {                                                                        \
            if (assign) loop<(expectedStride), true>(sum, in, stride, frames, __VA_ARGS__);                     \
            else loop<(expectedStride), false>(sum, in, stride, frames, __VA_ARGS__);                           \
        } else {                                                                                                 \
            if (assign) loop<0, true>(sum, in, stride, frames, __VA_ARGS__);                                     \
            else loop<0, false>(sum, in, stride, frames, __VA_ARGS__);                                           \
        }                                                                                                        \
    } while (false)

// Turns the two runtime flags into one of four loops, so neither is tested per frame; kRamp is
// fixed by the caller. The stride stays a runtime value here, unlike in AUL_DISPATCH.
template <bool kRamp, typename S>
AUL_INLINE void toMonoAny(float *sum, const S *in, size_t stride, size_t frames, bool average, const float *g,
                          bool assign) {
    if (average) {
        if (assign) toMonoLoop<true, kRamp, true>(sum, in, stride, frames, g);
        else toMonoLoop<true, kRamp, false>(sum, in, stride, frames, g);
    } else {
        if (assign) toMonoLoop<false, kRamp, true>(sum, in, stride, frames, g);
        else toMonoLoop<false, kRamp, false>(sum, in, stride, frames, g);
    }
}

} // namespace

// The parameter and argument lists are parenthesised so that each counts as one macro argument,
// while the body's own commas fall into the variadic tail. AUL_DISPATCH picks up `sum`, `in`,
// `stride`, `frames` and `assign` by name, so these parameters cannot be renamed here alone. The
// int16 and float versions are overloads, and so are their Baseline and Avx2 builds, chosen by the
// type of `in`.
AUL_MIX_FUNCTION(stereo,
                 (float *sum, const int16_t *in, size_t stride, size_t frames, float l, float r, bool assign),
                 (sum, in, stride, frames, l, r, assign),
                 AUL_DISPATCH(stereoLoop, 2, l, r);)
AUL_MIX_FUNCTION(stereo,
                 (float *sum, const float *in, size_t stride, size_t frames, float l, float r, bool assign),
                 (sum, in, stride, frames, l, r, assign),
                 AUL_DISPATCH(stereoLoop, 2, l, r);)
AUL_MIX_FUNCTION(stereoRamp,
                 (float *sum, const int16_t *in, size_t stride, size_t frames,
                  const float *l, const float *r, bool assign),
                 (sum, in, stride, frames, l, r, assign),
                 AUL_DISPATCH(stereoRampLoop, 2, l, r);)
AUL_MIX_FUNCTION(stereoRamp,
                 (float *sum, const float *in, size_t stride, size_t frames,
                  const float *l, const float *r, bool assign),
                 (sum, in, stride, frames, l, r, assign),
                 AUL_DISPATCH(stereoRampLoop, 2, l, r);)

AUL_MIX_FUNCTION(monoToStereo,
                 (float *sum, const int16_t *in, size_t stride, size_t frames, float l, float r, bool assign),
                 (sum, in, stride, frames, l, r, assign),
                 AUL_DISPATCH(monoLoop, 1, l, r);)
AUL_MIX_FUNCTION(monoToStereo,
                 (float *sum, const float *in, size_t stride, size_t frames, float l, float r, bool assign),
                 (sum, in, stride, frames, l, r, assign),
                 AUL_DISPATCH(monoLoop, 1, l, r);)
AUL_MIX_FUNCTION(monoToStereoRamp,
                 (float *sum, const int16_t *in, size_t stride, size_t frames,
                  const float *l, const float *r, bool assign),
                 (sum, in, stride, frames, l, r, assign),
                 AUL_DISPATCH(monoRampLoop, 1, l, r);)
AUL_MIX_FUNCTION(monoToStereoRamp,
                 (float *sum, const float *in, size_t stride, size_t frames,
                  const float *l, const float *r, bool assign),
                 (sum, in, stride, frames, l, r, assign),
                 AUL_DISPATCH(monoRampLoop, 1, l, r);)

AUL_MIX_FUNCTION(toMono,
                 (float *sum, const int16_t *in, size_t stride, size_t frames, bool average, float g, bool assign),
                 (sum, in, stride, frames, average, g, assign),
                 toMonoAny<false>(sum, in, stride, frames, average, &g, assign);)
AUL_MIX_FUNCTION(toMono,
                 (float *sum, const float *in, size_t stride, size_t frames, bool average, float g, bool assign),
                 (sum, in, stride, frames, average, g, assign),
                 toMonoAny<false>(sum, in, stride, frames, average, &g, assign);)
AUL_MIX_FUNCTION(toMonoRamp,
                 (float *sum, const int16_t *in, size_t stride, size_t frames,
                  bool average, const float *g, bool assign),
                 (sum, in, stride, frames, average, g, assign),
                 toMonoAny<true>(sum, in, stride, frames, average, g, assign);)
AUL_MIX_FUNCTION(toMonoRamp,
                 (float *sum, const float *in, size_t stride, size_t frames, bool average, const float *g, bool assign),
                 (sum, in, stride, frames, average, g, assign),
                 toMonoAny<true>(sum, in, stride, frames, average, g, assign);)

AUL_MIX_FUNCTION(roundClip,
                 (float *samples, size_t n),
                 (samples, n),
                 for (size_t i = 0; i < n; ++i) samples[i] = roundClipToInt16Range(samples[i]);)

AUL_MIX_FUNCTION(roundClip,
                 (const float *__restrict sum, int16_t *__restrict out, size_t n),
                 (sum, out, n),
                 for (size_t i = 0; i < n; ++i) out[i] = floatToInt16(sum[i]);)

void useBaselineOnly(bool baselineOnly) {
#if defined(__x86_64__)
    // A kernel already running finishes in the build it entered. Passing false returns the choice
    // to what the processor supports.
    g_baselineOnly.store(baselineOnly, std::memory_order_relaxed);
#else
    (void)baselineOnly;
#endif
}

} // namespace aul::mix
