// The moment the block being pulled on this thread is due, when the thread knows it: the update thread
// sets it while it fills a playback buffer, from the frames the device has consumed, and every mixer
// pulled for that block notes it on its clock instead of the time the pull happened to run.
#pragma once

#include <cstdint>

namespace aul {

namespace detail {
inline thread_local int64_t t_blockDueNs = 0;
} // namespace detail

// The due moment of the block now being pulled on this thread; 0 when nobody knows it.
inline int64_t blockDueNs() { return detail::t_blockDueNs; }

// Sets the due moment for the pulls made while it lives (0: unknown), and puts the one before back.
class BlockDueScope {
public:
    explicit BlockDueScope(int64_t dueNs) : saved_(detail::t_blockDueNs) { detail::t_blockDueNs = dueNs; }
    ~BlockDueScope() { detail::t_blockDueNs = saved_; }
    BlockDueScope(const BlockDueScope &) = delete;
    BlockDueScope &operator=(const BlockDueScope &) = delete;

private:
    int64_t saved_;
};

} // namespace aul
