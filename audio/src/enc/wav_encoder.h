// WAV file encoder attached to a channel: it receives every block the channel produces after its
// chain, hands it to a writer thread through a lock-free ring, and the writer converts (channel
// count, rate) and writes 16-bit PCM with libsndfile. The header is rewritten after every write, so a
// take cut short by a crash, a kill or a full disk is still a readable WAV holding what was written.
// Blocks the ring could not take are written as silence of the same length where they belonged, so
// what follows stays in time.
#pragma once

#include <sndfile.h>
#include <soxr.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "aul.h"
#include "enc/sample_fifo.h"
#include "graph/host_hooks.h"

namespace aul {

class WavEncoder final : public BlockSink {
public:
    // What the ring holds before blocks are lost: enough for any hiccup of the writer.
    static constexpr uint32_t kRingSeconds = 5;

    // Tag 1 (PCM), 16 bits, 1 or 2 channels, a sane rate.
    static bool formatSupported(const aul_wave_format &fmt);
    // Creates the file at once. nullptr on failure with *error: AUL_ERROR_NOTAVAIL (format),
    // AUL_ERROR_CREATE (the file cannot be created), AUL_ERROR_MEM.
    // channelRate/channelChans: the format of the blocks consume() will get.
    static std::shared_ptr<WavEncoder> create(const aul_wave_format &fmt, uint32_t flags, const char *path,
                                              uint32_t channelRate, uint32_t channelChans, int *error);
    ~WavEncoder() override;

    // Pulling thread (real-time): copies the block into the ring, or drops it while paused. Never
    // allocates, blocks or touches the file.
    void consume(const int16_t *samples, uint32_t frames, uint32_t chans, uint32_t rate) override;
    // Any thread but the pulling one, with no consume() running: returns when everything consumed so
    // far is written and the file is closed. Idempotent.
    void finish() override;

    // Any thread; takes effect from the next block.
    void setPaused(bool paused) { paused_.store(paused, std::memory_order_release); }
    bool paused() const { return paused_.load(std::memory_order_acquire); }
    // Frames the ring could not take because the writer fell behind, written as silence (any thread).
    uint64_t lostFrames() const { return lost_.load(std::memory_order_relaxed); }
    // Whether writing the file has failed (a full disk, say); the file keeps what was written before
    // (any thread).
    bool writeFailed() const { return writeFailed_.load(std::memory_order_acquire); }
    // After finish(): whether every frame reached the file (lost blocks count as written: their
    // silence did).
    bool complete() const;

private:
    WavEncoder(SNDFILE *file, soxr_t resampler, uint32_t inRate, uint32_t inChans, uint32_t outChans,
               bool paused);
    // Samples dropped at a position of the stream the ring carries (samples pushed before them).
    struct Gap {
        uint64_t at = 0;
        uint64_t samples = 0;
    };
    static constexpr size_t kMaxGaps = 64;

    // Producer: the dropped samples not yet handed to the writer go ahead of the next block pushed;
    // false when the gap queue is full (the block is then dropped as well).
    bool publishGap();
    // Writer thread.
    void run();
    void drain();
    // Converts and writes the first `samples` samples of chunk_.
    void writeChunk(size_t samples);
    // Writes that many samples of silence through the same conversion.
    void writeSilence(uint64_t samples);
    void writeFrames(const int16_t *frames, size_t count);

    SNDFILE *file_;
    soxr_t resampler_; // null when the file runs at the channel's rate
    const uint32_t inRate_;
    const uint32_t inChans_;
    const uint32_t outChans_;
    SampleFifo fifo_;
    // Writer's scratch, sized once.
    std::vector<int16_t> chunk_;
    std::vector<int16_t> mapped_;
    std::vector<int16_t> resampled_;

    std::atomic<bool> paused_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint32_t> wake_{0};
    std::atomic<uint64_t> lost_{0};
    std::atomic<bool> writeFailed_{false}; // set by the writer thread; read by waiting producers
    // Gaps, one producer and one consumer.
    std::array<Gap, kMaxGaps> gaps_{};
    std::atomic<uint64_t> gapsWritten_{0};
    std::atomic<uint64_t> gapsRead_{0};
    uint64_t pushed_ = 0;     // producer: samples pushed into the ring
    uint64_t pendingGap_ = 0; // producer: samples dropped since the last push
    uint64_t popped_ = 0;     // writer: samples taken from the ring
    mutable std::mutex finishMutex_;
    bool finished_ = false;
    std::thread writer_;
};

} // namespace aul
