// EventGainTable.h — the gain of every event-list entry, kept apart from the list itself.
//
// The per-event gain callback runs on the audio layer's threads without the engine's lock (the player
// thread holds that lock while it calls into the audio layer, so waiting for it there could stall the
// audio). The event list may move in memory when it grows; this table never moves: it grows by whole
// segments whose addresses stay put, and each gain is an atomic, so a reader sees either the old or
// the new value of an entry and never a list being moved.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace tambrel {

class EventGainTable {
public:
    static constexpr size_t SegmentSize = 1024;
    static constexpr size_t MaxSegments = 4096;
    static constexpr size_t MaxEntries = SegmentSize * MaxSegments;

    EventGainTable() = default;
    EventGainTable(const EventGainTable &) = delete;
    EventGainTable &operator=(const EventGainTable &) = delete;
    ~EventGainTable();

    // Host thread. False when the room cannot be had (the table is full or memory ran out).
    bool reserve(size_t entries);
    void set(size_t index, double gain);

    // Any thread, lock-free and real-time safe. 1.0 for an entry that was never given room.
    double get(size_t index) const;

private:
    std::array<std::atomic<std::atomic<double> *>, MaxSegments> segments{};
};

} // namespace tambrel
