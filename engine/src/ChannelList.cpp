// ChannelList.cpp — adding, replacing and removing channel entries.
#include "ChannelList.h"

#include "FaultGuard.h"

namespace tambrel {

// Keeps the channel entries packed from index 0 as they are added and removed, with getChannelI as
// the shared lookup by identifier. Changes are made under the lock the caller passes in, after the
// search has picked the slot.
int32_t ChannelList::getChannelI(int32_t channelId) const {
    return guarded("getChannelI", [&]() -> int32_t {
        for (int32_t i = 0; i < maxchannelsi; ++i) {
            const ChannelListItem &entry = channellist[static_cast<size_t>(i)];
            if (entry.used != 0 && entry.channelId == channelId)
                return i;
        }
        return -1;
    });
}

// A known channelId keeps its slot and only gets the new handle. Otherwise the first free slot is
// taken, and the count grows only when there is none; 0 comes back when all 100 are in use.
int32_t ChannelList::addCC(int32_t channelId, uint32_t mixHandle, std::recursive_mutex &eventDataAccess) {
    int32_t index = getChannelI(channelId);
    bool append = false;
    if (index < 0) {
        for (int32_t i = 0; i < maxchannelsi; ++i) {
            if (channellist[static_cast<size_t>(i)].used == 0) {
                index = i;
                break;
            }
        }
    }
    if (index < 0) {
        if (maxchannelsi == Capacity)
            return 0;
        index = maxchannelsi;
        append = true;
    }
    std::lock_guard lock(eventDataAccess);
    if (append)
        ++maxchannelsi;
    channellist[static_cast<size_t>(index)] = ChannelListItem{-1, channelId, mixHandle};
    return -1;
}

void ChannelList::removeCC(int32_t channelId, std::recursive_mutex &eventDataAccess) {
    const int32_t index = getChannelI(channelId);
    if (index < 0)
        return;
    std::lock_guard lock(eventDataAccess);
    channellist[static_cast<size_t>(index)].used = 0;
    // The last entry fills the hole, so order is not kept: removing index 0 of A, B, C leaves C, B
    // and a count of 2.
    const int32_t last = maxchannelsi - 1;
    if (index != last)
        channellist[static_cast<size_t>(index)] = channellist[static_cast<size_t>(last)];
    channellist[static_cast<size_t>(last)] = ChannelListItem{};
    --maxchannelsi;
}

int32_t ChannelList::ClearChannelList(std::recursive_mutex &eventDataAccess) {
    std::lock_guard lock(eventDataAccess);
    for (ChannelListItem &entry : channellist)
        entry.used = 0;
    return -1;
}

} // namespace tambrel
