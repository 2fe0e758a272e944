// When the update thread and the "no sound" device wake. Both keep to one grid on the monotonic clock:
// update rounds fall on whole update periods, the device's reads half a period after them, so a
// buffer of two periods runs dry only when one of them is more than half a period late. (Two relative
// timers drift through each other: twice a second the device read twice between two rounds and found
// every buffer a few frames short.) While the device runs the rounds itself, only its half of the
// grid is in use.
#pragma once

#include <chrono>
#include <cstdint>

namespace aul {

enum class GridPhase { UpdateRound, DeviceRead };

// The first instant on `phase`'s grid strictly after `now`, for `periodMs` (at least 1).
inline std::chrono::steady_clock::time_point nextOnGrid(std::chrono::steady_clock::time_point now,
                                                        uint32_t periodMs, GridPhase phase) {
    const int64_t period = int64_t{periodMs > 0 ? periodMs : 1} * 1000000;
    const int64_t offset = phase == GridPhase::DeviceRead ? period / 2 : 0;
    const int64_t at = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // Floor division: the steady clock's epoch lies before every reading, but stay exact either way.
    int64_t k = (at - offset) / period;
    if (k * period + offset > at) --k;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds((k + 1) * period + offset)));
}

} // namespace aul
