// Process-wide counts of the moments real-time playback had to make do: what aul_get_counters reports.
// Incremented on the real-time threads (relaxed atomics: they only ever grow, and readers want totals).
#pragma once

#include <atomic>
#include <cstdint>

namespace aul {

struct Counters {
    // Blocks a real-time thread found a file stream's read-ahead short of and filled with silence.
    std::atomic<uint64_t> readAheadMisses{0};
    // Device blocks that found a playing channel's buffer dry (the channel not having ended) and
    // played silence in its place.
    std::atomic<uint64_t> playbackUnderruns{0};
};

Counters &counters();

} // namespace aul
