// WMA file writer: 16-bit interleaved PCM in, FFmpeg's wmav2 encoder, ASF container out. Input is
// gathered into whole encoder frames through an audio FIFO, converted to the encoder's sample format
// on the way. Used by the export (fed from a DSP on the thread that pulls the mix) and by the project
// compression (fed from the UI thread).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace aul {

class WmaEncoder {
public:
    // nullptr on failure with *error: AUL_ERROR_WMA (no wmav2 encoder or ASF muxer in this FFmpeg),
    // AUL_ERROR_NOTAVAIL (rate above 48000 Hz, channels not 1 or 2, a bit rate we do not offer for the
    // format, or the encoder refuses), AUL_ERROR_CREATE (the file cannot be created), AUL_ERROR_MEM.
    // flags: AUL_WMA_STANDARD accepted; nothing else changes the output.
    static std::unique_ptr<WmaEncoder> open(uint32_t rate, uint32_t chans, uint32_t flags, uint32_t bitrate,
                                            const char *path, int *error);
    ~WmaEncoder();

    WmaEncoder(const WmaEncoder &) = delete;
    WmaEncoder &operator=(const WmaEncoder &) = delete;

    // Any thread, also inside a DSP on the pulling thread (it encodes and writes there). Whole frames
    // of `length` bytes are taken; a trailing part frame is ignored. False once writing has failed.
    bool write(const void *pcm16, uint32_t length);
    // Encodes what is buffered (the last frame padded with silence if the encoder needs whole
    // frames), writes the trailer and closes. False if anything went wrong since open. Idempotent.
    // Decoded, the file gives back every sample written at its place, followed by less than one
    // frame of silence.
    bool close();

    uint32_t frameSize() const { return frameSize_; }

private:
    WmaEncoder() = default;
    bool writeSilence(int samples);
    bool encodeFromFifo(int samples);
    bool sendFrame(AVFrame *frame);
    void release();

    std::mutex mutex_; // one writer at a time; close against write
    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    AVStream *stream_ = nullptr;
    AVAudioFifo *fifo_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    int sampleFormat_ = -1;
    bool planar_ = false;
    bool isFloat_ = false;
    uint32_t chans_ = 0;
    uint32_t frameSize_ = 0;
    bool smallLastFrame_ = false;
    int64_t samplesSent_ = 0;
    bool failed_ = false;
    bool closed_ = false;
    std::vector<std::vector<uint8_t>> scratch_; // converted input, one buffer per plane
    std::vector<void *> planes_;                // scratch_'s data pointers, as FFmpeg takes them
};

} // namespace aul
