// DenormalGuard: flushes denormal floats to zero while an effect runs. Decaying feedback (reverb and
// echo tails, filter states after the input goes silent) drifts into the denormal range, where x86
// arithmetic becomes many times slower and could miss the audio deadline. The caller's mode is put
// back on exit because the pulling thread also runs other people's DSP code.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace aul::fx {

class DenormalGuard {
public:
#if defined(__SSE__) || defined(__x86_64__)
    DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
    ~DenormalGuard() { _mm_setcsr(saved_); }

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
#else
    DenormalGuard() = default;
#endif
public:
    DenormalGuard(const DenormalGuard &) = delete;
    DenormalGuard &operator=(const DenormalGuard &) = delete;
};

} // namespace aul::fx
