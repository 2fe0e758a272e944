// The moment the block being pulled on this thread is due, when the thread knows it: the update thread
// sets it while it fills a playback buffer, from the frames the device has consumed, and every mixer
// pulled for that block notes it on its clock instead of the time the pull happened to run.
#pragma once

#include <cstdint>

namespace aul {

namespace detail {
inline thread_local int64_t t_blockDueNs = 0;
inline thread_local int64_t t_pullStartNs = 0;
} // namespace detail

// The due moment of the block now being pulled on this thread; 0 when nobody knows it.
inline int64_t blockDueNs() { return detail::t_blockDueNs; }

// Where the due moment is unknown, the moment the outermost mixer of this thread's pull read the clock
// as it began; 0 when none has. The mixers it pulls make the same frames and note that moment too,
// rather than each reading the clock again.
inline int64_t pullStartNs() { return detail::t_pullStartNs; }

// Sets the due moment for the pulls made while it lives (0: unknown), and puts the one before back.
// Pulls under it are a reckoning of their own: the pull start around it is not theirs (a converter
// pulling its source ahead makes other frames than the block's).
class BlockDueScope {
public:
    explicit BlockDueScope(int64_t dueNs) : saved_(detail::t_blockDueNs), savedStart_(detail::t_pullStartNs) {
        detail::t_blockDueNs = dueNs;
        detail::t_pullStartNs = 0;
    }
    ~BlockDueScope() {
        detail::t_blockDueNs = saved_;
        detail::t_pullStartNs = savedStart_;
    }
    BlockDueScope(const BlockDueScope &) = delete;
    BlockDueScope &operator=(const BlockDueScope &) = delete;

private:
    int64_t saved_;
    int64_t savedStart_;
};

// Sets the pull start for the pulls made while it lives, and puts the one before back.
class PullStartScope {
public:
    explicit PullStartScope(int64_t startNs) : saved_(detail::t_pullStartNs) { detail::t_pullStartNs = startNs; }
    ~PullStartScope() { detail::t_pullStartNs = saved_; }
    PullStartScope(const PullStartScope &) = delete;
    PullStartScope &operator=(const PullStartScope &) = delete;

private:
    int64_t saved_;
};

} // namespace aul
