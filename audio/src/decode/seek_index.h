// Seek points of one FFmpeg-decoded file: about every 16th packet, its timestamp and byte position (which
// identify it again after a demuxer seek) and the number of output frames decoded before it on a pass
// from frame 0. Built while decoding from the start (the prescan, or reading without one), so the frame
// counts are the counts read() itself delivers, encoder delay and padding included in the same way.
//
// A point is always the first packet at its byte position. Containers that pack several packets into
// one page (Ogg) give them all the page's position, and a demuxer seek lands on the page's first packet,
// whose timestamp it may not know (Ogg's last page) and then labels with the time asked for: a point in
// the middle of a page would then be "recognised" in a packet that comes before it.
#pragma once

#include <cstdint>
#include <vector>

namespace aul {

struct SeekPoint {
    uint64_t packetIndex = 0;  // packets of the audio stream before this one
    uint64_t framesBefore = 0; // output frames received before this packet was sent to the decoder
    int64_t timestamp = 0;     // pts, or dts when the packet has no pts, in the stream's time base
    int64_t bytePos = -1;      // demuxer's byte position, -1 when unknown
};

class SeekIndex {
public:
    static constexpr uint64_t kPacketsPerPoint = 16;

    // Offers the packet about to be sent; kept when it extends the index far enough past the last point.
    // Packets already covered (a second pass over a region) are ignored. `timestamp` is INT64_MIN when
    // the packet has none; such packets cannot be found again and are skipped.
    void offer(uint64_t packetIndex, uint64_t framesBefore, int64_t timestamp, int64_t bytePos);

    // The last point whose packet starts at or before output frame `frame`; nullptr when none does.
    const SeekPoint *pointFor(uint64_t frame) const;
    // The last point at least `packetsBefore` packets before `point`, skipping `extraPoints` more points
    // back; nullptr when that would be the file's first packet (starting over is then as cheap and exact).
    const SeekPoint *startBefore(const SeekPoint &point, uint64_t packetsBefore, unsigned extraPoints) const;
    // The point this packet is, identified by timestamp and (when both are known) byte position; nullptr
    // when none matches or the match is ambiguous.
    const SeekPoint *find(int64_t timestamp, int64_t bytePos) const;
    // Whether timestamps never decrease along the file, so that a later timestamp means a later packet.
    bool timestampsOrdered() const { return ordered_; }

private:
    std::vector<SeekPoint> points_;
    uint64_t coveredPackets_ = 0;
    int64_t previousBytePos_ = -1; // of packet coveredPackets_ - 1
    bool ordered_ = true;
};

} // namespace aul
