// A file stream: a channel fed by a decoder, at the file's own rate and channel count. Positions and
// lengths are exact frames of that format; seeks are sample-exact.
//
// While a stream is in a mixer or plays, the disk reader decodes ahead into a ring, so the update
// thread only copies frames and never touches the file, the decoder or the decoder lock: should the
// ring run short there, the rest of the block is silence and counted (Counters::readAheadMisses).
// Ordinary threads that pull faster than the reader keeps up (an offline export) decode the rest
// themselves: the ring holds the frames just before the decoder's position, and the decoder lock keeps
// the reader out while a puller decodes, so the order of frames never changes. An ordinary thread that
// pulls a stream reading ahead also tops its ring up as the reader would (the start of play filling a
// long playback buffer may take all of it just before the update thread's first pull).
//
// Seeks decode and read the file holding only the decoder lock, never the processing lock that the
// update thread takes to pull the stream; the frames read ahead of the old position are dropped
// afterwards, briefly under the processing lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "decode/decoder.h"
#include "graph/channel.h"
#include "graph/frame_ring.h"

namespace aul {

class FileStream final : public Channel {
public:
    FileStream(aul_handle handle, std::unique_ptr<Decoder> decoder, uint32_t flags);
    ~FileStream() override;

    bool lengthFramesLocked(uint64_t *frames) override;

    // API thread, no processing lock held: moves to `frame` (sample-exact). False with the last error
    // set (AUL_ERROR_POSITION beyond the end, the stream where it was; AUL_ERROR_HANDLE once freed).
    // A stream that reads ahead gets its ring filled anew before this returns.
    bool reposition(uint64_t frame);

    // API thread: starts (or stops) reading ahead. Starting fills the ring on the calling thread, so
    // that the first pulls find data.
    void setReadAhead(bool on);
    bool readAhead() const { return readAhead_.load(std::memory_order_acquire); }
    // Disk reader thread: tops the ring up; skips the stream while a puller holds the decoder.
    void fillAhead();

protected:
    uint32_t produce(int16_t *out, uint32_t frames) override;
    bool sourceEndedLocked() const override { return ended_; }
    void releaseResourcesLocked() override;

private:
    // Decoder lock held: decodes into the ring's free space, at most `maxFrames`.
    void fillLocked(uint32_t maxFrames);
    // Once a quarter of the ring is free, a stream reading ahead is due a refill.
    bool refillDue() const { return ring_.freeFrames() >= ring_.capacityFrames() / 4; }

    std::mutex decoderMutex_;
    std::unique_ptr<Decoder> decoder_;  // decoder lock
    // Written under the decoder lock once the decoder has nothing more (every frame it gave is in the
    // ring by then); read by pullers without it.
    std::atomic<bool> decoderEnded_{false};
    FrameRing ring_;                    // producer: decoder lock; consumer: processing lock
    std::atomic<bool> readAhead_{false};
    bool ended_ = false;                // processing lock
};

} // namespace aul
