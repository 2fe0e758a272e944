// EventGainTable.cpp — segment allocation and the lock-free reads.
#include "EventGainTable.h"

#include <new>

namespace tambrel {

// Stores gains in segments that are allocated on demand and freed only with the table, so a
// reader's segment pointer stays good while the table lives. The host reserves room before it sets
// a gain.
EventGainTable::~EventGainTable() {
    for (auto &segment : segments)
        delete[] segment.load();
}

bool EventGainTable::reserve(size_t entries) {
    if (entries > MaxEntries)
        return false;
    // Rounds up to whole segments: 1024 entries need 1, 1025 need 2.
    const size_t needed = (entries + SegmentSize - 1) / SegmentSize;
    for (size_t s = 0; s < needed; ++s) {
        if (segments[s].load(std::memory_order_relaxed) != nullptr)
            continue;
        auto *segment = new (std::nothrow) std::atomic<double>[SegmentSize];
        if (segment == nullptr)
            return false;
        for (size_t i = 0; i < SegmentSize; ++i)
            segment[i].store(1.0, std::memory_order_relaxed);
        // Published only after the fill, with release order, so a reader that sees the pointer
        // also sees initialised gains.
        segments[s].store(segment, std::memory_order_release);
    }
    return true;
}

void EventGainTable::set(size_t index, double gain) {
    std::atomic<double> *segment = segments[index / SegmentSize].load(std::memory_order_relaxed);
    if (segment != nullptr)
        segment[index % SegmentSize].store(gain, std::memory_order_relaxed);
}

double EventGainTable::get(size_t index) const {
    if (index >= MaxEntries)
        return 1.0;
    const std::atomic<double> *segment = segments[index / SegmentSize].load(std::memory_order_acquire);
    if (segment == nullptr)
        return 1.0;
    // Index 2500, for example, is slot 452 of segment 2.
    return segment[index % SegmentSize].load(std::memory_order_relaxed);
}

} // namespace tambrel
