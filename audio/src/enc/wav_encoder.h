// WAV file encoder attached to a channel: it receives every block the channel produces after its
// chain, hands it to a writer thread through a lock-free ring, and the writer converts (channel
// count, rate) and writes 16-bit PCM with libsndfile. The header is rewritten after every write, so a
// take cut short by a crash or a kill is still a readable WAV holding what was written.
#pragma once

#include <sndfile.h>
#include <soxr.h>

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
    // Frames the ring could not take because the writer fell behind (a statistic; any thread).
    uint64_t lostFrames() const { return lost_.load(std::memory_order_relaxed); }
    // After finish(): whether every frame reached the file.
    bool complete() const;

private:
    WavEncoder(SNDFILE *file, soxr_t resampler, uint32_t inRate, uint32_t inChans, uint32_t outChans,
               bool paused);
    // Writer thread.
    void run();
    void drain();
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
    mutable std::mutex finishMutex_;
    bool finished_ = false;
    std::thread writer_;
};

} // namespace aul
