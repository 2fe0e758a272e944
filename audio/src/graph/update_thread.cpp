// The update thread; see update_thread.h.
#include "graph/update_thread.h"

#include <algorithm>
#include <chrono>

#include "common/realtime_thread.h"
#include "graph/channel.h"
#include "graph/play_list.h"
#include "graph/playback_buffer.h"

namespace aul {

UpdateThread::UpdateThread(PlayList &list, const std::atomic<uint32_t> &periodMs)
    : list_(list), periodMs_(periodMs), snapshot_(PlayList::kCapacity) {}

UpdateThread::~UpdateThread() { stop(); }

void UpdateThread::start() {
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void UpdateThread::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lk(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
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

void UpdateThread::run() {
    enterRealtimeThread("aul-update", kUpdatePriority);
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (;;) {
        const uint32_t periodMs = periodMs_.load(std::memory_order_relaxed);
        const uint32_t n = list_.begin(PlayList::kUpdateReader, snapshot_.data());
        for (uint32_t i = 0; i < n; ++i) {
            Channel &ch = *snapshot_[i];
            if (!ch.playing()) continue;
            std::unique_lock lk(ch.processMutex(), std::try_to_lock);
            if (lk.owns_lock()) topUpLocked(ch, periodMs);
        }
        list_.end(PlayList::kUpdateReader);

        next += std::chrono::milliseconds(periodMs);
        const auto now = Clock::now();
        // After a long stall (a debugger, a suspended machine) start afresh instead of running a burst
        // of catch-up rounds.
        if (next + std::chrono::seconds(1) < now) next = now;
        // A round tops every buffer up in full, so a late one needs no catch-up round straight after;
        // and with real-time priority a thread that never slept would starve the rest of the machine.
        const auto wakeAt = std::max(next, now + std::chrono::milliseconds(1));
        std::unique_lock lk(wakeMutex_);
        if (wake_.wait_until(lk, wakeAt, [this] { return stopping_; })) return;
    }
}

} // namespace aul
