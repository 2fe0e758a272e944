// WAV encoder: real-time side, writer thread and synchronous finish. See wav_encoder.h.
#include "enc/wav_encoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <thread>

#include "common/realtime_thread.h"
#include "enc/pcm_channels.h"

namespace aul {

namespace {

// Blocks travel from the pulling thread to the file: consume pushes them into fifo_, the wake_
// counter rouses run, drain pops them, and writeChunk maps the channels, resamples if the rates
// differ and writes. Dropped blocks travel beside them as gaps, a second ring of stream positions
// that drain turns into silence. The writer thread starts last, once file and resampler exist;
// finish stops and joins it, then writes the tail itself before closing the file.
constexpr size_t kChunkFrames = 4096;

} // namespace

bool WavEncoder::formatSupported(const aul_wave_format &fmt) {
    return fmt.tag == 1 && fmt.bits == 16 && (fmt.channels == 1 || fmt.channels == 2) && fmt.rate >= 1000 &&
           fmt.rate <= 384000;
}

std::shared_ptr<WavEncoder> WavEncoder::create(const aul_wave_format &fmt, uint32_t flags, const char *path,
                                               uint32_t channelRate, uint32_t channelChans, int *error) {
    // A zero channel count would make writeChunk divide by zero.
    if (!formatSupported(fmt) || channelRate == 0 || channelChans == 0) {
        *error = AUL_ERROR_NOTAVAIL;
        return nullptr;
    }
    if (!path || !*path) {
        *error = AUL_ERROR_CREATE;
        return nullptr;
    }
    SF_INFO info{};
    info.samplerate = static_cast<int>(fmt.rate);
    info.channels = fmt.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path, SFM_WRITE, &info);
    if (!file) {
        *error = AUL_ERROR_CREATE;
        return nullptr;
    }
    // The header is brought up to date after every write: a take interrupted at any moment stays a
    // valid WAV of what reached the disk.
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);

    soxr_t resampler = nullptr;
    if (fmt.rate != channelRate) {
        soxr_error_t e = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        // Built for the file's channel count, not the source's, because writeChunk maps channels
        // before it resamples.
        resampler = soxr_create(channelRate, fmt.rate, fmt.channels, &e, &io, &quality, nullptr);
        if (e || !resampler) {
            sf_close(file);
            std::remove(path);
            *error = AUL_ERROR_NOTAVAIL;
            return nullptr;
        }
    }
    try {
        auto encoder = std::shared_ptr<WavEncoder>(new WavEncoder(file, resampler, channelRate, channelChans,
                                                                  fmt.channels, (flags & AUL_ENCODE_PAUSE) != 0));
        // The thread gets a raw pointer: a shared_ptr would keep the encoder alive from its own
        // writer, so dropping the last outside reference would never reach the destructor.
        encoder->writer_ = std::thread([raw = encoder.get()] { raw->run(); });
        return encoder;
    } catch (const std::exception &) {
        if (resampler) soxr_delete(resampler);
        sf_close(file);
        std::remove(path);
        *error = AUL_ERROR_MEM;
        return nullptr;
    }
}

// Sizes are in samples, not frames: 48000 Hz stereo gives a ring of 480000 and a chunk_ of 8192.
// chunk_ holds a whole number of input frames, so a full pop never splits one.
WavEncoder::WavEncoder(SNDFILE *file, soxr_t resampler, uint32_t inRate, uint32_t inChans, uint32_t outChans,
                       bool paused)
    : file_(file), resampler_(resampler), inRate_(inRate), inChans_(inChans), outChans_(outChans),
      fifo_(static_cast<size_t>(inRate) * inChans * kRingSeconds), chunk_(kChunkFrames * inChans),
      mapped_(kChunkFrames * outChans), paused_(paused) {
    if (resampler_) {
        // Room for one chunk at the output rate plus the resampler's own look-ahead.
        resampled_.resize((kChunkFrames * 4 + 1024) * outChans);
    }
}

WavEncoder::~WavEncoder() {
    // Must come before the delete: it joins the writer and flushes through resampler_.
    finish();
    if (resampler_) soxr_delete(resampler_);
}

void WavEncoder::consume(const int16_t *samples, uint32_t frames, uint32_t chans, uint32_t) {
    // Paused blocks leave no gap behind, so the file resumes right where it stopped, without
    // silence for the pause.
    if (frames == 0 || paused_.load(std::memory_order_acquire) || stopping_.load(std::memory_order_acquire))
        return;
    if (chans != inChans_) {
        lost_.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    const size_t count = static_cast<size_t>(frames) * chans;
    const auto drop = [&] {
        pendingGap_ += count;
        lost_.fetch_add(frames, std::memory_order_relaxed);
    };
    if (!publishGap()) {
        drop();
        return;
    }
    while (!fifo_.push(samples, count)) {
        // A full ring on a real-time thread loses the block rather than stall the audio (the writer
        // puts silence in its place). An ordinary thread (an offline export pulling faster than real
        // time) waits for the writer instead, so nothing is lost there.
        if (onRealtimeThread() || writeFailed_.load(std::memory_order_acquire) ||
            stopping_.load(std::memory_order_acquire)) {
            drop();
            return;
        }
        wake_.fetch_add(1, std::memory_order_release);
        wake_.notify_one();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pushed_ += count;
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_one();
}

// Gaps are stamped with pushed_, the count of samples queued before them, which the writer
// compares with popped_. When the queue is full, pendingGap_ stays and keeps growing; pushed_
// stands still meanwhile, so one later entry covers all those drops.
bool WavEncoder::publishGap() {
    if (pendingGap_ == 0) return true;
    const uint64_t w = gapsWritten_.load(std::memory_order_relaxed);
    if (w - gapsRead_.load(std::memory_order_acquire) == kMaxGaps) return false;
    gaps_[w % kMaxGaps] = Gap{pushed_, pendingGap_};
    gapsWritten_.store(w + 1, std::memory_order_release);
    pendingGap_ = 0;
    return true;
}

void WavEncoder::run() {
    for (;;) {
        // Read before draining: a block pushed after drain has emptied the ring changes wake_, so
        // the wait below returns at once instead of sleeping through it.
        const uint32_t seen = wake_.load(std::memory_order_acquire);
        drain();
        if (stopping_.load(std::memory_order_acquire)) {
            // Picks up what was pushed between the first drain and the stop.
            drain();
            return;
        }
        wake_.wait(seen, std::memory_order_acquire);
    }
}

void WavEncoder::drain() {
    for (;;) {
        // Silence for the gaps due here, then the samples up to the next gap.
        uint64_t limit = chunk_.size();
        for (;;) {
            const uint64_t r = gapsRead_.load(std::memory_order_relaxed);
            if (r == gapsWritten_.load(std::memory_order_acquire)) break;
            const Gap gap = gaps_[r % kMaxGaps];
            // Not due yet, so the pop must stop at it: with popped_ = 3000 and a gap at 5000, at
            // most 2000 samples are taken before the silence.
            if (gap.at > popped_) {
                limit = std::min<uint64_t>(limit, gap.at - popped_);
                break;
            }
            writeSilence(gap.samples);
            gapsRead_.store(r + 1, std::memory_order_release);
        }
        const size_t samples = fifo_.pop(chunk_.data(), static_cast<size_t>(limit));
        if (samples == 0) return;
        popped_ += samples;
        writeChunk(samples);
    }
}

void WavEncoder::writeSilence(uint64_t samples) {
    while (samples > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(samples, chunk_.size()));
        std::fill_n(chunk_.begin(), n, int16_t{0});
        writeChunk(n);
        samples -= n;
    }
}

void WavEncoder::writeChunk(size_t samples) {
    const auto frames = static_cast<uint32_t>(samples / inChans_);
    mapChannels(chunk_.data(), frames, inChans_, mapped_.data(), outChans_);
    if (!resampler_) {
        writeFrames(mapped_.data(), frames);
        return;
    }
    size_t offset = 0;
    // soxr may take only part of the input when its output buffer fills: if it uses 3000 of 4096
    // frames, the next pass offers the remaining 1096. A pass that neither takes nor makes
    // anything ends the loop, which would otherwise spin.
    while (offset < frames) {
        size_t used = 0, made = 0;
        soxr_process(resampler_, mapped_.data() + offset * outChans_, frames - offset, &used, resampled_.data(),
                     resampled_.size() / outChans_, &made);
        writeFrames(resampled_.data(), made);
        offset += used;
        if (used == 0 && made == 0) break;
    }
}

void WavEncoder::writeFrames(const int16_t *frames, size_t count) {
    // After the first failure frames are discarded here, while drain goes on emptying the ring.
    if (count == 0 || writeFailed_) return;
    if (sf_writef_short(file_, frames, static_cast<sf_count_t>(count)) != static_cast<sf_count_t>(count))
        writeFailed_ = true;
}

// A second caller waits on the mutex until the first has closed the file. stopping_ is set before
// wake_ changes, so the woken writer sees it. Only after the join may this thread use chunk_, the
// resampler and the file, and the trailing silence must precede the flush, which ends the
// resampler's input.
void WavEncoder::finish() {
    std::lock_guard lock(finishMutex_);
    if (finished_) return;
    finished_ = true;
    stopping_.store(true, std::memory_order_release);
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
    // Blocks lost at the very end: no later block carried their gap to the writer.
    writeSilence(pendingGap_);
    pendingGap_ = 0;
    if (resampler_) {
        // The resampler holds back its look-ahead until told the input has ended.
        for (;;) {
            size_t made = 0;
            soxr_process(resampler_, nullptr, 0, nullptr, resampled_.data(), resampled_.size() / outChans_, &made);
            if (made == 0) break;
            writeFrames(resampled_.data(), made);
        }
    }
    if (sf_close(file_) != 0) writeFailed_ = true;
    file_ = nullptr;
    if (const uint64_t lost = lost_.load(std::memory_order_relaxed))
        std::fprintf(stderr, "aul: WAV encoder wrote %llu frames of silence for blocks it lost (writer fell behind)\n",
                     static_cast<unsigned long long>(lost));
}

// Takes the lock so that a finish in progress is waited for, including the result of closing the
// file.
bool WavEncoder::complete() const {
    std::lock_guard lock(finishMutex_);
    return finished_ && !writeFailed_;
}

} // namespace aul
