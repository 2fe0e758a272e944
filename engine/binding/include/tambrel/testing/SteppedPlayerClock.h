// SteppedPlayerClock.h — a player clock for tests and benchmarks: time moves only when told, and the
// player thread runs one pass at a time.
//
// The player thread parks in waitBetweenPasses; runPass() lets it make exactly one pass and returns
// once it has parked again, so what a pass did can be checked with no race and no real waiting. Sleeps
// on other threads (a seek's wait) advance the time at once. runFree() ends the stepping, for tear-down.
// The first clock of a process starts a few seconds before the 32-bit wrap, so every test crosses it;
// later clocks go on from where the previous one stopped, as the system's tick count would, so that
// state the engine keeps across set-ups (the level table) never looks newer than what a test writes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "tambrel/EngineSeams.h"

namespace tambrel {

class SteppedPlayerClock final : public PlayerClock {
public:
    static constexpr uint32_t StartTickMs = 0xFFFFFFFFu - 3000u;

    SteppedPlayerClock();

    uint32_t tickCountMs() override { return tickMs.load(); }
    void waitBetweenPasses(uint32_t ms) override;
    void sleepMs(uint32_t ms) override { advanceMs(ms); }

    void advanceMs(uint32_t ms);

    // Waits until the player thread is parked (it runs freely until its first wait); call it after
    // initdata. False when it did not park within a few seconds.
    bool waitUntilParked();
    // False when the player thread did not come back within a few seconds (it has ended).
    bool runPass();
    bool runPasses(int count);
    void runFree();

    // Player thread time of the last completed pass, from leaving one wait to entering the next.
    std::chrono::nanoseconds lastPassDuration() const { return std::chrono::nanoseconds(lastPassNs.load()); }

private:
    std::atomic<uint32_t> tickMs;
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t arrivals = 0; // times the player thread parked
    uint64_t releases = 0; // passes allowed
    bool freeRunning = false;
    std::chrono::steady_clock::time_point passStart{};
    std::atomic<int64_t> lastPassNs{0};
};

} // namespace tambrel
