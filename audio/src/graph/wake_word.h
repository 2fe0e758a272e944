// A wake-up one thread gives another without taking a lock: a counter moved on and a futex woken, so a
// real-time thread may give it. The one waiting sleeps until the counter has moved on from what it saw
// or a moment on the monotonic clock has passed.
#pragma once

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>

namespace aul {

class WakeWord {
public:
    // What the waiter saw last; read it before doing what a wake-up asks for, so that one given
    // meanwhile is not slept through.
    uint32_t seen() const { return word_.load(std::memory_order_acquire); }

    void give() noexcept {
        word_.fetch_add(1, std::memory_order_release);
        syscall(SYS_futex, wordAddress(), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }

    // True when woken (the counter is past `seen`), false when `deadline` passed first.
    bool waitUntil(uint32_t seen, std::chrono::steady_clock::time_point deadline) {
        const int64_t ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
        const timespec at{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        for (;;) {
            if (word_.load(std::memory_order_acquire) != seen) return true;
            // The steady clock is CLOCK_MONOTONIC; FUTEX_WAIT_BITSET takes an absolute time on it.
            const long r = syscall(SYS_futex, wordAddress(), FUTEX_WAIT_BITSET_PRIVATE, seen, &at, nullptr,
                                   FUTEX_BITSET_MATCH_ANY);
            if (r != 0 && errno == ETIMEDOUT) return word_.load(std::memory_order_acquire) != seen;
        }
    }

private:
    uint32_t *wordAddress() noexcept { return reinterpret_cast<uint32_t *>(&word_); }

    static_assert(std::atomic<uint32_t>::is_always_lock_free && sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    std::atomic<uint32_t> word_{0};
};

} // namespace aul
