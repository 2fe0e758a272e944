// A file stream: a channel fed by a decoder, at the file's own rate and channel count. Positions and
// lengths are exact frames of that format; seeks are sample-exact.
//
// While a stream is in a mixer or plays, the disk reader decodes ahead into a ring, so the update
// thread normally only copies frames and never touches the file. Whoever pulls faster than the reader
// keeps up (an offline export) decodes the rest itself: the ring holds the frames just before the
// decoder's position, and the decoder lock keeps the reader out while a puller decodes, so the order
// of frames never changes.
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
    bool setPositionLocked(uint64_t frame) override;
    void rewindLocked() override;

    // API thread: starts (or stops) reading ahead. Starting decodes a first stretch on the calling
    // thread, so that the first pulls find data.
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

    std::mutex decoderMutex_;
    std::unique_ptr<Decoder> decoder_;  // decoder lock
    bool decoderEnded_ = false;         // decoder lock
    FrameRing ring_;                    // producer: decoder lock; consumer: processing lock
    std::atomic<bool> readAhead_{false};
    bool ended_ = false;                // processing lock
};

} // namespace aul
