// Picking the effects' loop copies; see loop_copies.h.
#include "fx/loop_copies.h"

#include <atomic>

namespace aul::fx {

namespace {
std::atomic<bool> g_fxBaselineOnly{false};
} // namespace

bool runAvx2Loops() {
#if defined(__x86_64__)
    // Not GCC's target_clones: its resolvers run while the dynamic loader relocates, before a
    // sanitizer's runtime is up.
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2 && !g_fxBaselineOnly.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void useBaselineLoopsOnly(bool baselineOnly) { g_fxBaselineOnly.store(baselineOnly, std::memory_order_relaxed); }

} // namespace aul::fx
