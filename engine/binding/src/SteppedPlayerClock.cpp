// SteppedPlayerClock.cpp — the handshake between a test and the parked player thread.
#include "tambrel/testing/SteppedPlayerClock.h"

#include <thread>

namespace tambrel {

namespace {
// Lets a test run the player thread pass by pass, using two counters under one mutex. Each
// waitBetweenPasses counts an arrival and, while stepping, blocks until the releases catch up;
// runPass adds a release and waits for the next arrival. The tick count is a separate atomic, and
// its latest value is kept globally for the next clock.
constexpr auto kPatience = std::chrono::seconds(10);
std::atomic<bool> g_anyClock{false};
std::atomic<uint32_t> g_latestTickMs{0};
} // namespace

SteppedPlayerClock::SteppedPlayerClock()
    : tickMs(g_anyClock.exchange(true) ? g_latestTickMs.load() + 1000u : StartTickMs) {
    g_latestTickMs.store(tickMs.load());
}

void SteppedPlayerClock::advanceMs(uint32_t ms) { g_latestTickMs.store(tickMs.fetch_add(ms) + ms); }

void SteppedPlayerClock::waitBetweenPasses(uint32_t) {
    const auto now = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex);
    // Until the first wait has ended there is no start time, so the first arrival records no
    // duration.
    if (passStart != std::chrono::steady_clock::time_point{})
        lastPassNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now - passStart).count());
    ++arrivals;
    changed.notify_all();
    if (freeRunning) {
        ++releases;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    } else {
        changed.wait(lock, [this] { return releases >= arrivals || freeRunning; });
    }
    passStart = std::chrono::steady_clock::now();
}

bool SteppedPlayerClock::waitUntilParked() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [this] { return arrivals > releases || freeRunning; });
}

bool SteppedPlayerClock::runPass() {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, kPatience, [this] { return arrivals > releases || freeRunning; }))
        return false;
    if (freeRunning)
        return true;
    // With 1 arrival and 0 releases the thread is parked; the release makes them equal, and the
    // pass is over at arrival 2.
    const uint64_t target = arrivals + 1;
    ++releases;
    changed.notify_all();
    return changed.wait_for(lock, kPatience, [&] { return arrivals >= target; });
}

bool SteppedPlayerClock::runPasses(int count) {
    for (int i = 0; i < count; ++i)
        if (!runPass())
            return false;
    return true;
}

void SteppedPlayerClock::runFree() {
    std::lock_guard lock(mutex);
    freeRunning = true;
    changed.notify_all();
}

} // namespace tambrel
