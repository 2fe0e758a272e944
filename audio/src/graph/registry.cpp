// Handle maps and the retired list; see registry.h.
#include "graph/registry.h"

#include <algorithm>

#include "graph/channel.h"

namespace aul {

// Maps handles to channels, chain entries and sinks, with one mutex guarding all the maps. A
// channel enters the map and the format table together and leaves both together, moving to the
// retired list, where it stays until sweepRetired finds no other owner. Lookups hand out shared
// pointers or copies, so results stay usable after the lock is released.
Registry &Registry::instance() {
    static Registry registry;
    return registry;
}

void Registry::addChannel(std::shared_ptr<Channel> channel) {
    std::lock_guard lk(mutex_);
    const aul_handle h = channel->handle();
    // Read before the pointer is moved into the map below, which leaves `channel` null.
    const aul_channel_info info{channel->rateHz(), channel->chans(), channel->flags(), channel->kind()};
    // Once set the flag stays set, so from then on every table miss also checks the map under the
    // lock.
    if (!infoTable_.insert(h, info)) infoOverflow_.store(true, std::memory_order_release);
    channels_.emplace(h, std::move(channel));
}

std::shared_ptr<Channel> Registry::findChannel(aul_handle handle) const {
    std::lock_guard lk(mutex_);
    const auto it = channels_.find(handle);
    return it == channels_.end() ? nullptr : it->second;
}

bool Registry::channelInfo(aul_handle handle, aul_channel_info *info) const {
    if (infoTable_.find(handle, info)) return true;
    // Only with more live channels than the table holds does a format live in the map alone.
    if (!infoOverflow_.load(std::memory_order_acquire)) return false;
    std::lock_guard lk(mutex_);
    const auto it = channels_.find(handle);
    if (it == channels_.end()) return false;
    const Channel &ch = *it->second;
    info->rate = ch.rateHz();
    info->chans = ch.chans();
    info->flags = ch.flags();
    info->kind = ch.kind();
    return true;
}

std::shared_ptr<Channel> Registry::removeChannel(aul_handle handle) {
    std::lock_guard lk(mutex_);
    const auto it = channels_.find(handle);
    if (it == channels_.end()) return nullptr;
    std::shared_ptr<Channel> ch = std::move(it->second);
    channels_.erase(it);
    infoTable_.erase(handle);
    // Copied, not moved: the list and the caller each hold a reference, so the count is at least 2
    // until the caller lets go and a sweep cannot take the channel before that.
    retired_.push_back(ch);
    return ch;
}

std::vector<aul_handle> Registry::channelHandles() const {
    std::lock_guard lk(mutex_);
    std::vector<aul_handle> out;
    out.reserve(channels_.size());
    for (const auto &[h, ch] : channels_) out.push_back(h);
    // The map's iteration order is unspecified; sorting makes the result ascending by handle.
    std::sort(out.begin(), out.end());
    return out;
}

void Registry::addChainRef(aul_fxh handle, ChainRef ref) {
    std::lock_guard lk(mutex_);
    // emplace keeps an existing entry for the same handle, whereas addSink overwrites.
    chain_.emplace(handle, std::move(ref));
}

bool Registry::findChainRef(aul_fxh handle, ChainRef *ref) const {
    std::lock_guard lk(mutex_);
    const auto it = chain_.find(handle);
    if (it == chain_.end()) return false;
    *ref = it->second;
    return true;
}

void Registry::removeChainRef(aul_fxh handle) {
    std::shared_ptr<fx::Effect> dropped; // destroyed after the lock is released
    std::lock_guard lk(mutex_);
    const auto it = chain_.find(handle);
    if (it == chain_.end()) return;
    // Moved out first, so that erasing the entry does not run the effect's destructor under the
    // lock.
    dropped = std::move(it->second.effect);
    chain_.erase(it);
}

void Registry::addSink(uint32_t sinkId, aul_handle channel) {
    std::lock_guard lk(mutex_);
    sinks_[sinkId] = channel;
}

bool Registry::findSink(uint32_t sinkId, aul_handle *channel) const {
    std::lock_guard lk(mutex_);
    const auto it = sinks_.find(sinkId);
    if (it == sinks_.end()) return false;
    *channel = it->second;
    return true;
}

void Registry::removeSink(uint32_t sinkId) {
    std::lock_guard lk(mutex_);
    sinks_.erase(sinkId);
}

void Registry::sweepRetired() {
    // Declared outside the locked block so that channel destructors run after the mutex is
    // released.
    std::vector<std::shared_ptr<Channel>> dead;
    {
        std::lock_guard lk(mutex_);
        // use_count 1: only this list holds it, and nobody can find it any more to take another.
        auto keep = std::partition(retired_.begin(), retired_.end(), [](const auto &ch) { return ch.use_count() > 1; });
        // With use counts 1, 2, 1 the partition puts the 2 first and `keep` points at index 1; the
        // other two move into `dead`, and the erase removes only their emptied pointers.
        dead.assign(std::make_move_iterator(keep), std::make_move_iterator(retired_.end()));
        retired_.erase(keep, retired_.end());
    }
}

} // namespace aul
