// ChannelList.h — the engine's map from a mixer channel's identifier to the handle of that channel's
// input mixer, which the host created and owns. At most 100 channels; `maxchannelsi` is a high-water
// mark, so entries freed by ClearChannelList are reused from index 0 up.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace tambrel {

struct ChannelListItem {
    int32_t used = 0; // -1 in use, 0 free
    int32_t channelId = 0;
    uint32_t mixHandle = 0;
};

class ChannelList {
public:
    static constexpr int32_t Capacity = 100;

    // Searches run without the lock on the host's thread (only that thread changes which entries are in
    // use) and under it on the player thread.
    int32_t getChannelI(int32_t channelId) const;

    // Host thread. eventDataAccess guards the change of the entry and the count.
    int32_t addCC(int32_t channelId, uint32_t mixHandle, std::recursive_mutex &eventDataAccess);
    void removeCC(int32_t channelId, std::recursive_mutex &eventDataAccess);
    int32_t ClearChannelList(std::recursive_mutex &eventDataAccess);

    // Under eventDataAccess.
    const ChannelListItem &item(int32_t index) const { return channellist[static_cast<size_t>(index)]; }
    int32_t count() const { return maxchannelsi; }

private:
    std::array<ChannelListItem, Capacity> channellist{};
    int32_t maxchannelsi = 0;
};

} // namespace tambrel
