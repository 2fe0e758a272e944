// Judging a start on the recorded master mix, for the benches that play events from the position where
// it starts moving. The events' file is a ramp (left i, right i + 1), so the first frame after the press
// that carries it names the file frame the event began with in the mix.
#pragma once

#include "master_tape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

// Prints one line for the start `what`, pressed when the tape held `pressedAt` frames, of an event at
// `eventMs` played from `fromMs`: the first file frame heard against the one the position names, and how
// long after the press it began. Returns the milliseconds of the file lost before it; none when the event
// was not heard within a second of the press.
inline std::optional<double> judgeStart(const testing_fixtures::MasterTape &tape, uint32_t rateHz, const char *what,
                                        uint64_t pressedAt, int32_t eventMs, int32_t fromMs)
{
    const double framesPerMs = rateHz / 1000.0;
    const uint64_t limit = std::min<uint64_t>(tape.frames(), pressedAt + rateHz);
    uint64_t f = pressedAt;
    while (f < limit && static_cast<uint16_t>(tape.right(f) - tape.left(f)) != 1)
        ++f;
    if (f >= limit) {
        std::printf("  %-48s not heard\n", what);
        return std::nullopt;
    }
    const int expected = static_cast<int>(std::lround((fromMs - eventMs) * framesPerMs));
    const int first = static_cast<uint16_t>(tape.left(f));
    const double lostMs = (first - expected) / framesPerMs;
    std::printf("  %-48s first file frame %5d (expected %5d): %4d frames lost (%.2f ms); began %.1f ms of mix "
                "after the press\n",
                what, first, expected, first - expected, lostMs, static_cast<double>(f - pressedAt) / framesPerMs);
    return lostMs;
}
