// The update thread; see update_thread.h.
#include "graph/update_thread.h"

#include <algorithm>
#include <chrono>

#include "common/realtime_thread.h"
#include "graph/channel.h"
#include "graph/period_grid.h"
#include "graph/play_list.h"
#include "graph/playback_buffer.h"

namespace aul {

UpdateThread::UpdateThread(PlayList &list, const std::atomic<uint32_t> &periodMs)
    : list_(list), periodMs_(periodMs), snapshot_(PlayList::kCapacity) {}

UpdateThread::~UpdateThread() { stop(); }

void UpdateThread::start() {
    stopping_.store(false);
    thread_ = std::thread([this] { run(); });
}

void UpdateThread::stop() {
    if (!thread_.joinable()) return;
    stopping_.store(true);
    wake_.give();
    thread_.join();
}

void UpdateThread::topUpLocked(Channel &channel, uint32_t periodMs) {
    if (channel.freedLocked() || !channel.playing()) return;
    if (PlaybackBuffer *pb = channel.playback()) pb->fillLocked(periodMs);
}

void UpdateThread::startLocked(Channel &channel, uint32_t periodMs) {
    if (channel.freedLocked()) return;
    if (PlaybackBuffer *pb = channel.playback()) pb->fillLocked(periodMs);
    channel.setPlaying(true);
}

void UpdateThread::setRunByOutput(bool byOutput) noexcept {
    runByOutput_.store(byOutput);
    wake_.give();
}

void UpdateThread::roundAfterAnyOther() {
    while (!tryRound())
        std::this_thread::yield();
}

bool UpdateThread::tryRound() {
    if (inRound_.exchange(true, std::memory_order_acquire)) return false;
    const uint32_t periodMs = periodMs_.load(std::memory_order_relaxed);
    const uint32_t n = list_.begin(PlayList::kUpdateReader, snapshot_.data());
    for (uint32_t i = 0; i < n; ++i) {
        Channel &ch = *snapshot_[i];
        if (!ch.playing()) continue;
        std::unique_lock lk(ch.processMutex(), std::try_to_lock);
        if (lk.owns_lock()) topUpLocked(ch, periodMs);
    }
    list_.end(PlayList::kUpdateReader);
    inRound_.store(false, std::memory_order_release);
    return true;
}

void UpdateThread::run() {
    enterRealtimeThread("aul-update", kUpdatePriority);
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const uint32_t seen = wake_.seen();
        if (stopping_.load()) return;
        if (runByOutput_.load()) {
            wake_.waitUntil(seen, Clock::time_point::max());
            continue;
        }
        round();
        // A round tops every buffer up in full, so a late one needs no catch-up round straight after:
        // the next round is the next on the grid, at least a millisecond away, since with real-time
        // priority a thread that never slept would starve the rest of the machine.
        const auto now = Clock::now();
        const uint32_t periodMs = periodMs_.load(std::memory_order_relaxed);
        wake_.waitUntil(seen, std::max(nextOnGrid(now, periodMs, GridPhase::UpdateRound),
                                       now + std::chrono::milliseconds(1)));
    }
}

} // namespace aul
