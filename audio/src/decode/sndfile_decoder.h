// Decoder for the formats libsndfile reads exactly: PCM and float in WAV/AIFF/W64/RF64/CAF, FLAC, Ogg
// Opus. Its frame count is exact without a prescan and its seeks are sample-exact. Anything else is
// refused here and left to FfmpegDecoder: MP3 (libsndfile could read it, but without the encoder delay
// and padding handling of our MP3 path) and Ogg Vorbis (its seeks are not sample-exact in libsndfile).
#pragma once

#include "decode/decoder.h"

#include <atomic>
#include <memory>
#include <vector>

struct sf_private_tag;

namespace aul {

class SndfileDecoder final : public Decoder {
public:
    // Takes ownership of `fd` (a regular file at offset 0) in every case. Returns nullptr when libsndfile
    // cannot read the file or the format is not one it reads exactly.
    static std::unique_ptr<SndfileDecoder> open(int fd);
    ~SndfileDecoder() override;
    SndfileDecoder(const SndfileDecoder &) = delete;
    SndfileDecoder &operator=(const SndfileDecoder &) = delete;

    uint32_t rate() const override { return rate_; }
    uint32_t channels() const override { return channels_; }
    uint64_t lengthFrames() const override { return lengthFrames_.load(std::memory_order_relaxed); }
    bool seekFrame(uint64_t frame) override;
    uint64_t positionFrames() const override { return positionFrames_; }
    // Runs on whichever thread pulls the stream; reads the file, never allocates.
    uint32_t read(int16_t *out, uint32_t frames) override;

private:
    SndfileDecoder(sf_private_tag *file, int fd, uint32_t rate, uint32_t channels, uint64_t frames, bool floatSource);

    sf_private_tag *file_;
    int fd_;
    uint32_t rate_;
    uint32_t channels_;
    // Atomic only so that a length query from another thread is not a data race; it changes just once,
    // if the file turns out shorter than its header said.
    std::atomic<uint64_t> lengthFrames_;
    uint64_t positionFrames_ = 0;
    bool floatSource_; // read as float (float, double, Vorbis, Opus); otherwise as left-justified int32
    std::vector<int32_t> intScratch_;
    std::vector<float> floatScratch_;
};

} // namespace aul
