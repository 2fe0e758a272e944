// The "no sound" clock; see null_output.h.
#include "graph/null_output.h"

#include <algorithm>
#include <chrono>

#include "common/realtime_thread.h"
#include "graph/device_mixer.h"
#include "graph/graph_limits.h"
#include "graph/mixer_clock.h"
#include "graph/period_grid.h"
#include "graph/update_thread.h"

namespace aul {

NullOutput::NullOutput(DeviceMixer &mixer, const std::atomic<uint32_t> &updatePeriodMs, UpdateThread *update)
    : mixer_(mixer), updatePeriodMs_(updatePeriodMs), update_(update), block_(static_cast<size_t>(kMaxBlockFrames) * 2) {}

uint32_t NullOutput::periodMs() const {
    return std::clamp(updatePeriodMs_.load(std::memory_order_relaxed), kMinPeriodMs, kMaxPeriodMs);
}

NullOutput::~NullOutput() { stop(); }

uint32_t NullOutput::rateHz() const { return mixer_.rateHz(); }

bool NullOutput::start() {
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void NullOutput::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lk(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void NullOutput::run() {
    enterRealtimeThread("aul-device", kDevicePriority);
    using Clock = std::chrono::steady_clock;
    const uint64_t rate = mixer_.rateHz();
    auto origin = Clock::now();
    uint64_t consumed = 0;
    bool runningRounds = false;
    for (;;) {
        {
            std::unique_lock lk(wakeMutex_);
            if (held_ && !stopping_) {
                // The test reads and runs the rounds in step(), so the update thread keeps out meanwhile.
                if (update_ && !runningRounds) update_->setRunByOutput(runningRounds = true);
                parked_ = true;
                parkedChanged_.notify_all();
                wake_.wait(lk, [this] { return stopping_ || !held_; });
                parked_ = false;
                parkedChanged_.notify_all();
                // The held time is not replayed: the clock starts afresh.
                origin = Clock::now();
                consumed = 0;
            }
            if (stopping_) {
                if (runningRounds) update_->setRunByOutput(false);
                return;
            }
        }
        // Frames due by now, from the monotonic clock: rounding never accumulates because the count is
        // recomputed from the origin every time.
        const auto now = Clock::now();
        const uint64_t elapsedNs =
            static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin).count());
        uint64_t due = elapsedNs * rate / 1000000000ull - consumed;
        // A thread held up for long (debugger, suspend) does not replay what it missed.
        if (due > rate / 2) {
            origin = now;
            consumed = 0;
            due = 0;
        }
        while (due > 0) {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(due, kMaxBlockFrames));
            // The frames are consumed on the clock's own timeline, whenever this thread got to run.
            const int64_t firstNs =
                std::chrono::duration_cast<std::chrono::nanoseconds>(origin.time_since_epoch()).count() +
                static_cast<int64_t>(consumed / rate * 1000000000ull + consumed % rate * 1000000000ull / rate);
            mixer_.render(block_.data(), n, 2, firstNs);
            consumed += n;
            due -= n;
        }
        // The update round follows the read on this thread, unless the update period is beyond this
        // device's: a round every read would then cut the DSPs' blocks short.
        const bool runRounds = update_ && periodMs() == updatePeriodMs_.load(std::memory_order_relaxed);
        if (runRounds != runningRounds) update_->setRunByOutput(runningRounds = runRounds);
        if (runningRounds) update_->roundByOutput();
        std::unique_lock lk(wakeMutex_);
        const auto wakeAt = nextOnGrid(Clock::now(), periodMs(), GridPhase::DeviceRead);
        wake_.wait_until(lk, wakeAt, [this] { return stopping_ || held_; });
    }
}

void NullOutput::hold(bool held) {
    std::unique_lock lk(wakeMutex_);
    held_ = held;
    wake_.notify_all();
    if (!thread_.joinable()) return;
    parkedChanged_.wait(lk, [&] { return parked_ == held || stopping_; });
}

bool NullOutput::step(uint32_t frames) {
    std::lock_guard lk(wakeMutex_);
    if (!held_ || !parked_) return false;
    const uint64_t rate = mixer_.rateHz();
    const int64_t firstNs = MixerClock::nowNs();
    for (uint64_t done = 0; done < frames;) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames - done, kMaxBlockFrames));
        mixer_.render(block_.data(), n, 2, firstNs + static_cast<int64_t>(done * 1000000000ull / rate));
        done += n;
    }
    if (update_) update_->roundAfterAnyOther();
    return true;
}

} // namespace aul
