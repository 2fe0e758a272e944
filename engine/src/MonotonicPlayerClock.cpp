// MonotonicPlayerClock.cpp — CLOCK_MONOTONIC in milliseconds, truncated to 32 bits; plain sleeps.
#include "MonotonicPlayerClock.h"

#include <cerrno>
#include <ctime>

namespace tambrel {

uint32_t MonotonicPlayerClock::tickCountMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Wraps every 49.7 days; positions are differences taken on 32 bits, so the wrap never shows.
    return static_cast<uint32_t>(ms);
}

uint32_t MonotonicPlayerClock::tickCountMsFine(double &fraction) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    fraction = static_cast<double>(now.tv_nsec % 1000000) / 1000000.0;
    return static_cast<uint32_t>(ms);
}

namespace {
void sleepFor(uint32_t ms) {
    timespec left{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
} // namespace

void MonotonicPlayerClock::waitBetweenPasses(uint32_t ms) { sleepFor(ms); }
void MonotonicPlayerClock::sleepMs(uint32_t ms) { sleepFor(ms); }

} // namespace tambrel
