// EventList.cpp — filling, updating and emptying event entries; freeing their streams.
#include "EventList.h"

#include <strings.h>

#include "FaultGuard.h"
#include "Seams.h"

namespace tambrel {

EventList::EventList() : eventlist(InitialEntries) { gains.reserve(InitialEntries); }

std::string EventList::cutPath(const char *filePath) {
    std::string path = filePath ? filePath : "";
    if (path.size() > FilePathMaxBytes) {
        size_t cut = FilePathMaxBytes;
        // Never leave half a UTF-8 character at the end.
        while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0u) == 0x80u)
            --cut;
        path.resize(cut);
    }
    return path;
}

int32_t EventList::getEventI(int32_t channelId, int32_t eventId) const {
    return guarded("getEventI", [&]() -> int32_t {
        for (int32_t i = 0; i <= eventlist_MaxI; ++i) {
            const EventListItem &entry = eventlist[static_cast<size_t>(i)];
            if (entry.used != 0 && entry.channelId == channelId && entry.eventId == eventId)
                return i;
        }
        return -1;
    });
}

void EventList::fill(int32_t index, const EventFields &fields) {
    EventListItem &entry = eventlist[static_cast<size_t>(index)];
    entry.channelId = fields.channelId;
    entry.eventId = fields.eventId;
    entry.timePosMs = fields.timePosMs;
    entry.startMs = fields.startMs;
    entry.endMs = fields.endMs;
    entry.fadeInEndMs = fields.fadeInEndMs;
    entry.fadeOutStartMs = fields.fadeOutStartMs;
    gains.set(static_cast<size_t>(index), fields.gain);
}

int32_t EventList::addEvent(const EventFields &fields, std::recursive_mutex &eventDataAccess) {
    if (getEventI(fields.channelId, fields.eventId) >= 0) {
        guarded("updateEvent", [&] { return updateEvent(fields, eventDataAccess); });
        return -1;
    }
    int32_t index = -1;
    for (int32_t i = 0; i <= eventlist_MaxI; ++i) {
        if (eventlist[static_cast<size_t>(i)].used == 0) {
            index = i;
            break;
        }
    }
    std::string path = cutPath(fields.filePath);
    std::lock_guard lock(eventDataAccess);
    if (index < 0) {
        const size_t grown = eventlist.size() + GrowthEntries;
        // Out of room or memory: the event is not taken and the list stays as it was.
        if (!gains.reserve(grown))
            return 0;
        try {
            eventlist.resize(grown);
        } catch (const std::bad_alloc &) {
            return 0;
        }
        index = eventlist_MaxI + 1;
        eventlist_MaxI += GrowthEntries;
    }
    EventListItem &entry = eventlist[static_cast<size_t>(index)];
    fill(index, fields);
    entry.filePath = std::move(path);
    entry.stream = 0;
    entry.preload = 0;
    entry.used = -1;
    return -1;
}

int32_t EventList::updateEvent(const EventFields &fields, std::recursive_mutex &eventDataAccess) {
    const int32_t index = getEventI(fields.channelId, fields.eventId);
    if (index < 0)
        return 0;
    std::string path = cutPath(fields.filePath);
    std::lock_guard lock(eventDataAccess);
    EventListItem &entry = eventlist[static_cast<size_t>(index)];
    // The playing stream goes first, so that no gain callback of it sees the new gain half-way; the
    // player thread reopens the event at the right offset on its next pass.
    freeStream(entry.stream);
    fill(index, fields);
    // Windows paths ignore case; a case-only change keeps the file opened ahead.
    if (strcasecmp(entry.filePath.c_str(), path.c_str()) != 0)
        freeStream(entry.preload);
    entry.filePath = std::move(path);
    return -1;
}

void EventList::removeEvent(int32_t channelId, int32_t eventId, std::recursive_mutex &eventDataAccess) {
    const int32_t index = getEventI(channelId, eventId);
    if (index < 0)
        return;
    std::lock_guard lock(eventDataAccess);
    EventListItem &entry = eventlist[static_cast<size_t>(index)];
    entry.used = 0;
    freeStream(entry.stream);
    freeStream(entry.preload);
}

int32_t EventList::ClearEventList(std::recursive_mutex &eventDataAccess) {
    std::lock_guard lock(eventDataAccess);
    freeAllStreams();
    for (size_t i = 0; i < eventlist.size(); ++i) {
        eventlist[i] = EventListItem{};
        gains.set(i, 0.0);
    }
    return -1;
}

void EventList::freeAllStreams() {
    for (EventListItem &entry : eventlist) {
        freeStream(entry.stream);
        freeStream(entry.preload);
    }
}

} // namespace tambrel
