// What the graph offers the recording and encoder modules: recording channels backed by a capture
// source, and sinks that receive every block a channel produces after its chain.
#pragma once

#include <cstdint>
#include <memory>

#include "aul.h"

namespace aul {

// A running capture, written by a device thread and read by whoever pulls the recording channel.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual uint32_t rate() const = 0;
    virtual uint32_t channels() const = 0;
    // Bytes buffered now (whole frames); never blocks.
    virtual uint32_t availableBytes() const = 0;
    // Up to `bytes` (rounded down to whole frames) of what is buffered; never blocks.
    virtual uint32_t read(void *out, uint32_t bytes) = 0;
    // The device failed (or was lost): reads then fail.
    virtual bool failed() const = 0;
    // Stops the device; buffered data are dropped. Idempotent.
    virtual void stop() = 0;
};

// Receives every block of a channel after its DSP/effect chain, before any consumer's VOL/PAN.
class BlockSink {
public:
    virtual ~BlockSink() = default;
    // Pulling thread (real-time): must not block, allocate or touch files.
    virtual void consume(const int16_t *samples, uint32_t frames, uint32_t chans, uint32_t rate) = 0;
    // Detached (stopped, or its channel freed): finish the output synchronously.
    virtual void finish() = 0;
};

// A fresh handle from the process-wide counter (non-zero, never reused).
uint32_t newHandle();

// Registers a recording channel that reads `source`; returns its handle. aul_channel_get_data reads
// it (length 0 = bytes available; 0xFFFFFFFF once stopped, freed or failed), aul_channel_stop and
// aul_stream_free stop it.
aul_handle registerRecording(std::unique_ptr<RecordSource> source);

// Attaches a sink to a channel (after the sinks already there). Returns false with the last error
// set (AUL_ERROR_HANDLE for a freed channel).
bool attachSink(aul_handle channel, uint32_t sinkId, std::shared_ptr<BlockSink> sink);
// Detaches it, waiting for a block being processed to finish, then calls finish(). False when the
// sink is not attached (it may have been finished already by freeing its channel).
bool detachSink(uint32_t sinkId);

// Channel format for a live handle (rate, chans); false for a stale one.
bool channelFormat(aul_handle channel, uint32_t *rate, uint32_t *chans);

} // namespace aul
