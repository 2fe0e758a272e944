// Decoder for the formats libsndfile reads exactly: PCM and float in WAV/AIFF/W64/RF64/CAF, and FLAC.
// PCM frame counts come from the byte sizes and are exact without a prescan; a FLAC header's count is
// only what the encoder wrote, so a prescan counts what really decodes (a truncated or damaged file holds
// less). Seeks are sample-exact. Anything else is refused here and left to FfmpegDecoder: MP3 (libsndfile
// could read it, but without the encoder delay and padding handling of our MP3 path) and Ogg Vorbis and
// Opus (libsndfile's seeks in them are not sample-exact, and a truncated Opus file reports an endless
// length).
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
    // cannot read the file or the format is not one it reads exactly. With `prescan`, a compressed file
    // is decoded once here to count its frames.
    static std::unique_ptr<SndfileDecoder> open(int fd, bool prescan);
    ~SndfileDecoder() override;
    SndfileDecoder(const SndfileDecoder &) = delete;
    SndfileDecoder &operator=(const SndfileDecoder &) = delete;

    uint32_t rate() const override { return rate_; }
    uint32_t channels() const override { return channels_; }
    uint64_t lengthFrames() const override { return lengthFrames_.load(std::memory_order_relaxed); }
    // A seek libsndfile refuses inside the length (libFLAC in a damaged stretch, after which it refuses
    // everything) is made by opening the file again and decoding up to the frame.
    bool seekFrame(uint64_t frame) override;
    uint64_t positionFrames() const override { return positionFrames_; }
    // Reads the file (never allocates): never on a real-time thread.
    uint32_t read(int16_t *out, uint32_t frames) override;

private:
    SndfileDecoder(sf_private_tag *file, int fd, uint32_t rate, uint32_t channels, uint64_t frames, bool floatSource);

    // Reads and converts up to `frames` frames into `out` (nullptr: discards them).
    uint32_t readFrames(int16_t *out, uint32_t frames);
    // Opens the file afresh at frame 0; false (and nothing more to read) when it no longer opens.
    bool reopen();
    // From frame 0, decodes and discards up to `frame`; false when the data end first.
    bool decodeTo(uint64_t frame);

    sf_private_tag *file_;
    int fd_;
    uint32_t rate_;
    uint32_t channels_;
    // Atomic only so that a length query from another thread is not a data race; it changes just once,
    // if the file turns out shorter than its header said.
    std::atomic<uint64_t> lengthFrames_;
    uint64_t positionFrames_ = 0;
    bool floatSource_; // read as float (float, double, Vorbis, Opus); otherwise as left-justified int32
    bool int16Source_ = false; // 16-bit PCM: read as int16 directly
    std::vector<int32_t> intScratch_;
    std::vector<float> floatScratch_;
};

} // namespace aul
