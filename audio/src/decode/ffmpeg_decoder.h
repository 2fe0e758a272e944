// Decoder for everything FFmpeg reads (MP3, WMA and the rest), with exact lengths and sample-exact seeks.
//
// Frame numbers are defined by one pass from the start of the file: FFmpeg's decoder trims encoder delay
// and padding from the skip-samples side data, and frame k is the k-th frame it then hands out. The
// prescan is such a pass (it counts the frames and builds the SeekIndex); reading without a prescan
// builds the index as it goes.
//
// A seek to frame k goes back to a seek point at least kPrerollPackets packets before the packet that
// holds k, lets the demuxer seek there, recognises the packet it landed on in the index, decodes the
// pre-roll and throws it away (MP3's bit reservoir reaches back up to 511 bytes, several short frames;
// MDCT codecs need the previous frame for their overlap), then decodes and discards up to k. When the
// landing cannot be recognised, it starts over from the beginning of the file: slower, never wrong.
#pragma once

#include "decode/decoder.h"
#include "decode/seek_index.h"

#include <atomic>
#include <memory>
#include <string>

struct AVFrame;
struct AVPacket;

namespace aul {

class FfmpegInput;

class FfmpegDecoder final : public Decoder {
public:
    // Takes ownership of `fd` (a regular file) in every case. On failure returns nullptr and sets *error
    // (AUL_ERROR_FILEFORM: nothing decodable). With `prescan` the whole file is decoded once here.
    static std::unique_ptr<FfmpegDecoder> open(int fd, const std::string &name, bool prescan, int *error);
    ~FfmpegDecoder() override;
    FfmpegDecoder(const FfmpegDecoder &) = delete;
    FfmpegDecoder &operator=(const FfmpegDecoder &) = delete;

    uint32_t rate() const override { return rate_; }
    uint32_t channels() const override { return channels_; }
    uint64_t lengthFrames() const override { return lengthFrames_.load(std::memory_order_relaxed); }
    // May decode ahead to find the end when the length is not known exactly yet.
    bool seekFrame(uint64_t frame) override;
    uint64_t positionFrames() const override { return positionFrames_; }
    // Reads the file, and FFmpeg allocates packets and frames inside av_read_frame /
    // avcodec_receive_frame: never on a real-time thread.
    uint32_t read(int16_t *out, uint32_t frames) override;

private:
    static constexpr uint64_t kPrerollPackets = 32;

    FfmpegDecoder(int fd, std::string name);

    // Opens the file anew: the state of the first open, position 0.
    int restart();
    // Receives the next decoded frame into frame_, feeding packets as needed; false at the end.
    bool decodeNextFrame();
    // Discards decoded frames until `frame`; false when the file ends first (position then at the end).
    bool skipTo(uint64_t frame);
    // Positions the decoder exactly at `frame` (frame <= the end when the length is exact).
    bool seekExact(uint64_t frame);
    // Demuxer seek to `start`, then decode and discard until packet `target` is next; false when the
    // packet we land on is not recognised early enough.
    bool seekToPoint(const SeekPoint &start, const SeekPoint &target);
    void noteEnd();
    void convertPending(int16_t *out, uint32_t frames) const;

    int fd_;
    std::string name_;
    std::unique_ptr<FfmpegInput> input_;
    AVPacket *packet_ = nullptr;
    AVFrame *frame_ = nullptr;
    SeekIndex index_;

    uint32_t rate_ = 0;
    uint32_t channels_ = 0;
    // Atomic only so that a length query from another thread is not a data race.
    std::atomic<uint64_t> lengthFrames_{0};
    bool lengthExact_ = false;

    uint64_t positionFrames_ = 0;  // frame number of the next frame read() returns
    uint64_t nextPacketIndex_ = 0; // number of the next packet to be sent to the decoder
    uint64_t framesDecoded_ = 0;   // frames received so far on the pass from frame 0
    int pendingOffset_ = 0;        // frames of frame_ already consumed
    int pendingFrames_ = 0;        // frames in frame_ (0: none pending)
    bool inputEnded_ = false;      // demuxer at the end, decoder being drained
    bool ended_ = false;           // decoder drained
    bool broken_ = false;          // the file could not be opened again: reads give nothing
};

} // namespace aul
