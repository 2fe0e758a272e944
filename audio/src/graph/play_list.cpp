// Playing-channel list with grace periods; see play_list.h.
#include "graph/play_list.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "graph/channel.h"

namespace aul {

PlayList::PlayList() {
    // add() refuses to grow past this capacity, so push_back never reallocates while the spin lock
    // is held.
    items_.reserve(kCapacity);
    for (auto &w : walks_) w.store(0, std::memory_order_relaxed);
}

bool PlayList::add(std::shared_ptr<Channel> channel) {
    std::lock_guard lk(lock_);
    if (items_.size() >= kCapacity) return false;
    items_.push_back(std::move(channel));
    return true;
}

void PlayList::remove(Channel *channel) {
    std::shared_ptr<Channel> removed;
    {
        std::lock_guard lk(lock_);
        const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto &c) { return c.get() == channel; });
        if (it == items_.end()) return;
        // Moving the reference out keeps the channel alive past the erase; if it is the last one,
        // the channel is destroyed on return, outside the lock and after the walks below.
        removed = std::move(*it);
        items_.erase(it);
    }
    // A reader whose counter is odd is walking a copy made before the removal; wait for that walk to end.
    for (auto &w : walks_) {
        // With a counter at 7 the wait ends at 8, and also at 9, because a walk begun since then
        // copies the list without the channel.
        const uint64_t seen = w.load(std::memory_order_acquire);
        if ((seen & 1) == 0) continue;
        while (w.load(std::memory_order_acquire) == seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void PlayList::clear() {
    std::vector<std::shared_ptr<Channel>> dropped;
    {
        std::lock_guard lk(lock_);
        // These second references postpone any channel's destruction until the lock is released.
        dropped.assign(items_.begin(), items_.end());
        items_.clear();
    }
}

uint32_t PlayList::begin(Reader reader, Channel **out) {
    // Turns the counter odd before the copy is taken, so a removal that gets the lock after this
    // copy is sure to see the walk.
    walks_[reader].fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard lk(lock_);
    const auto n = static_cast<uint32_t>(items_.size());
    for (uint32_t i = 0; i < n; ++i) out[i] = items_[i].get();
    return n;
}

void PlayList::end(Reader reader) { walks_[reader].fetch_add(1, std::memory_order_release); }

} // namespace aul
