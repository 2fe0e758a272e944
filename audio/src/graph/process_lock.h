// The processing lock of a channel. A mixer takes its sources' locks on every block, so the graph
// takes thousands a second, almost never contended: taking and releasing one is a single atomic
// operation each, inline. A thread that finds it held (an API call waiting for the block in progress,
// or a mixer waiting for an ordinary thread that is decoding under it) sleeps in the kernel rather
// than spinning, since the holder may keep it for a whole decode.
#pragma once

#include <atomic>
#include <cstdint>

namespace aul {

class ProcessLock {
public:
    void lock() noexcept {
        uint32_t seen = kFree;
        if (!state_.compare_exchange_strong(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            lockContended(seen);
    }
    bool try_lock() noexcept {
        uint32_t seen = kFree;
        return state_.compare_exchange_strong(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock() noexcept {
        if (state_.exchange(kFree, std::memory_order_release) == kHeldWithWaiters) state_.notify_one();
    }

private:
    enum : uint32_t { kFree, kHeld, kHeldWithWaiters };

    void lockContended(uint32_t seen) noexcept {
        // From here on the lock is marked as having waiters, so that whoever releases it wakes one.
        if (seen != kHeldWithWaiters) seen = state_.exchange(kHeldWithWaiters, std::memory_order_acquire);
        while (seen != kFree) {
            state_.wait(kHeldWithWaiters, std::memory_order_relaxed);
            seen = state_.exchange(kHeldWithWaiters, std::memory_order_acquire);
        }
    }

    std::atomic<uint32_t> state_{kFree};
};

} // namespace aul
