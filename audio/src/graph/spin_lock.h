// A tiny spin lock for state that the real-time threads share with API threads for a handful of
// instructions (attribute values, the playback ring's read side, the playing-channel list). A mutex
// would let a descheduled API thread park the device thread in the kernel; spinning with a yield
// fallback keeps the worst case at one short critical section.
#pragma once

#include <atomic>
#include <thread>

namespace aul {

class SpinLock {
public:
    void lock() noexcept {
        for (unsigned spins = 0; locked_.exchange(true, std::memory_order_acquire); ++spins) {
            while (locked_.load(std::memory_order_relaxed)) {
                if (++spins > 64) std::this_thread::yield();
            }
        }
    }
    bool try_lock() noexcept { return !locked_.exchange(true, std::memory_order_acquire); }
    void unlock() noexcept { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};

} // namespace aul
