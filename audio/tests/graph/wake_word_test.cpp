// The lock-free wake-up between the output and the update thread: one given before the wait is not
// slept through, one given during it ends it, and a deadline ends a wait nobody answers.
#include <gtest/gtest.h>

#include <thread>

#include "graph/wake_word.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(WakeWord, AWakeUpGivenBeforeOrDuringTheWaitEndsItAndTheDeadlineOtherwise) {
    aul::WakeWord word;
    uint32_t seen = word.seen();
    word.give(); // between reading the word and going to sleep
    EXPECT_TRUE(word.waitUntil(seen, Clock::now() + std::chrono::hours(1)));

    seen = word.seen();
    EXPECT_FALSE(word.waitUntil(seen, Clock::now() - std::chrono::seconds(1))) << "a deadline already past";
    EXPECT_FALSE(word.waitUntil(seen, Clock::now() + std::chrono::milliseconds(5)));

    // A waiter with a deadline far away is woken by another thread.
    seen = word.seen();
    std::thread giver([&] { word.give(); });
    EXPECT_TRUE(word.waitUntil(seen, Clock::now() + std::chrono::minutes(1)));
    giver.join();
    EXPECT_NE(word.seen(), seen);
}

} // namespace
