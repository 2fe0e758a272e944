// Every live object of the layer by handle: channels, chain entries (DSPs and effects) and sinks, plus
// the graph's structure lock.
//
// Two locks, never nested the wrong way: the registry lock guards the maps only and is held for a map
// operation, never while waiting for anything. Channel formats are also kept in a lock-free table, so
// a DSP looks up its channel's format on the pulling thread without taking the registry lock. The structure lock serialises structural changes (add, remove, free, chain and sink
// changes); its holder may wait for a processing lock, so it is never taken on a pulling thread.
//
// Freed channels are kept in a retired list until nobody but the list still refers to them, so that
// the last reference to a channel is never dropped (and the channel never destroyed) on a real-time
// thread that happened to look it up.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "aul.h"
#include "fx/effect.h"
#include "graph/channel_info_table.h"

namespace aul {

class Channel;

class Registry {
public:
    static Registry &instance();

    std::mutex &structureMutex() { return structureMutex_; }

    void addChannel(std::shared_ptr<Channel> channel);
    std::shared_ptr<Channel> findChannel(aul_handle handle) const;
    // Copies the immutable format of a live channel: lock-free, without touching its reference count.
    bool channelInfo(aul_handle handle, aul_channel_info *info) const;
    // Takes a channel out of the map (it stays alive in the retired list). Null when not live.
    std::shared_ptr<Channel> removeChannel(aul_handle handle);
    std::vector<aul_handle> channelHandles() const;

    struct ChainRef {
        aul_handle channel = 0;
        std::shared_ptr<fx::Effect> effect; // null for a DSP
    };
    void addChainRef(aul_fxh handle, ChainRef ref);
    bool findChainRef(aul_fxh handle, ChainRef *ref) const;
    void removeChainRef(aul_fxh handle);

    void addSink(uint32_t sinkId, aul_handle channel);
    bool findSink(uint32_t sinkId, aul_handle *channel) const;
    void removeSink(uint32_t sinkId);

    // Drops retired channels nobody refers to any more. API threads only.
    void sweepRetired();

private:
    mutable std::mutex mutex_;
    std::mutex structureMutex_;
    std::unordered_map<aul_handle, std::shared_ptr<Channel>> channels_;
    std::unordered_map<aul_fxh, ChainRef> chain_;
    std::unordered_map<uint32_t, aul_handle> sinks_;
    std::vector<std::shared_ptr<Channel>> retired_;
    ChannelInfoTable infoTable_;               // written under mutex_
    std::atomic<bool> infoOverflow_{false};    // a channel's format is only in the map
};

} // namespace aul
