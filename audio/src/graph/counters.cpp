// The process-wide counters and aul_get_counters.
#include "graph/counters.h"

#include "aul.h"
#include "common/error.h"

namespace aul {

Counters &counters() {
    // Built on the first call; C++ makes this initialisation thread-safe, so concurrent first
    // callers share one instance.
    static Counters c;
    return c;
}

} // namespace aul

extern "C" AUL_API bool aul_get_counters(aul_counters *out) {
    if (!out) return aul::fail(AUL_ERROR_ILLPARAM, false);
    // The two totals are loaded separately, so they may come from slightly different moments.
    out->read_ahead_misses = aul::counters().readAheadMisses.load(std::memory_order_relaxed);
    out->playback_underruns = aul::counters().playbackUnderruns.load(std::memory_order_relaxed);
    aul::setError(AUL_OK);
    return true;
}
