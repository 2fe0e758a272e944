// Seek points of an FFmpeg-decoded file.
#include "decode/seek_index.h"

#include <algorithm>
#include <climits>

namespace aul {

// Points are appended in rising packetIndex order, which the binary search in startBefore relies
// on; pointFor likewise needs framesBefore never to fall from one call to the next.
void SeekIndex::offer(uint64_t packetIndex, uint64_t framesBefore, int64_t timestamp, int64_t bytePos) {
    if (packetIndex < coveredPackets_) return;
    const bool sharesPosition = packetIndex > 0 && bytePos >= 0 && bytePos == previousBytePos_;
    // Updated before the rejections below, so a skipped packet still counts as covered and its
    // position is still compared with the next packet's.
    coveredPackets_ = packetIndex + 1;
    previousBytePos_ = bytePos;
    if (timestamp == INT64_MIN || sharesPosition) return;
    if (!points_.empty()) {
        // Spacing runs from the last kept point: if packet 16 is skipped and 17 kept, the next can
        // be 33 at the earliest.
        if (packetIndex - points_.back().packetIndex < kPacketsPerPoint) return;
        if (timestamp < points_.back().timestamp) ordered_ = false;
    }
    points_.push_back(SeekPoint{packetIndex, framesBefore, timestamp, bytePos});
}

// The pointer refers into points_, so an offer() that adds a point may invalidate it.
const SeekPoint *SeekIndex::pointFor(uint64_t frame) const {
    auto it = std::upper_bound(points_.begin(), points_.end(), frame,
                               [](uint64_t f, const SeekPoint &p) { return f < p.framesBefore; });
    return it == points_.begin() ? nullptr : &*(it - 1);
}

const SeekPoint *SeekIndex::startBefore(const SeekPoint &point, uint64_t packetsBefore, unsigned extraPoints) const {
    // Keeps the unsigned subtraction below from wrapping.
    if (point.packetIndex < packetsBefore) return nullptr;
    const uint64_t latest = point.packetIndex - packetsBefore;
    auto it = std::upper_bound(points_.begin(), points_.end(), latest,
                               [](uint64_t n, const SeekPoint &p) { return n < p.packetIndex; });
    if (it == points_.begin()) return nullptr;
    // With points at packets 0, 16, 32 and 48, going 32 back from 48 gives latest = 16 and
    // available = 1; extraPoints = 1 then reaches packet 0, hence nullptr.
    const auto available = static_cast<size_t>(it - points_.begin()) - 1; // points before the chosen one
    if (extraPoints > available) return nullptr;
    const SeekPoint *start = &*(it - 1 - extraPoints);
    return start->packetIndex == 0 ? nullptr : start;
}

const SeekPoint *SeekIndex::find(int64_t timestamp, int64_t bytePos) const {
    auto matches = [&](const SeekPoint &p) {
        return p.timestamp == timestamp && (p.bytePos < 0 || bytePos < 0 || p.bytePos == bytePos);
    };
    const SeekPoint *found = nullptr;
    auto consider = [&](const SeekPoint &p) {
        if (!matches(p)) return true;
        if (found) {
            found = nullptr; // two candidates: cannot tell which packet this is
            return false;
        }
        found = &p;
        return true;
    };
    // The binary search needs sorted timestamps; equal ones sit together, so the loop still sees
    // every candidate.
    if (ordered_) {
        auto it = std::lower_bound(points_.begin(), points_.end(), timestamp,
                                   [](const SeekPoint &p, int64_t t) { return p.timestamp < t; });
        for (; it != points_.end() && it->timestamp == timestamp; ++it)
            if (!consider(*it)) return nullptr;
    } else {
        for (const SeekPoint &p : points_)
            if (!consider(p)) return nullptr;
    }
    return found;
}

} // namespace aul
