// EventList.h — every audio event the host has handed the engine: its file, its place on the timeline,
// the part of the file it plays, its fades, and the streams the player thread opens for it.
//
// Entries are found by the key (channelId, eventId). The list starts with 31 entries and grows by 30
// when no free entry is left; it never shrinks while the engine is set up. An entry that is not in use
// holds no stream and no preload. Gains live in EventGainTable, which the audio threads read.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "EventGainTable.h"

namespace tambrel {

struct EventListItem {
    int32_t used = 0; // -1 in use, 0 free
    int32_t eventId = 0;
    int32_t channelId = 0;
    std::string filePath; // UTF-8, cut at FilePathMaxBytes on a character boundary
    int32_t timePosMs = 0;
    int32_t startMs = 0;
    int32_t endMs = 0;
    int32_t fadeInEndMs = 0;    // from the event's start; 0 or below: none
    int32_t fadeOutStartMs = 0; // from the event's start; 0 or below: none
    uint32_t stream = 0;        // playing now
    uint32_t preload = 0;       // opened ahead of the start
    // The fades already started on the playing stream. Its mixer may pull ahead of the player's clock
    // and finish a slide before the clock gets there; the fade is not started a second time then.
    bool fadeInStarted = false;
    bool fadeOutStarted = false;

    int64_t lengthMs() const { return static_cast<int64_t>(endMs) - startMs; }
};

// What addEvent and updateEvent receive.
struct EventFields {
    int32_t channelId;
    int32_t eventId;
    double gain;
    const char *filePath;
    int32_t timePosMs;
    int32_t startMs;
    int32_t endMs;
    int32_t fadeInEndMs;
    int32_t fadeOutStartMs;
};

class EventList {
public:
    static constexpr int32_t InitialEntries = 31;
    static constexpr int32_t GrowthEntries = 30;
    // Windows kept 255 characters; a Linux path may be longer, and a cut path never opens.
    static constexpr size_t FilePathMaxBytes = 4095;

    EventList();

    // Host thread without the lock, or any thread holding eventDataAccess.
    int32_t getEventI(int32_t channelId, int32_t eventId) const;

    // Host thread; each takes eventDataAccess around its change and its stream frees.
    int32_t addEvent(const EventFields &fields, std::recursive_mutex &eventDataAccess);
    int32_t updateEvent(const EventFields &fields, std::recursive_mutex &eventDataAccess);
    void removeEvent(int32_t channelId, int32_t eventId, std::recursive_mutex &eventDataAccess);
    int32_t ClearEventList(std::recursive_mutex &eventDataAccess);

    // Under eventDataAccess.
    int32_t maxI() const { return eventlist_MaxI; }
    EventListItem &item(int32_t index) { return eventlist[static_cast<size_t>(index)]; }
    const EventListItem &item(int32_t index) const { return eventlist[static_cast<size_t>(index)]; }
    void freeAllStreams();

    // Any thread, lock-free.
    double gain(int32_t index) const { return gains.get(static_cast<size_t>(index)); }
    const EventGainTable &gainTable() const { return gains; }

    static std::string cutPath(const char *filePath);

private:
    void fill(int32_t index, const EventFields &fields);

    std::vector<EventListItem> eventlist;
    int32_t eventlist_MaxI = InitialEntries - 1;
    EventGainTable gains;
};

} // namespace tambrel
