// One opened FFmpeg input: our own I/O over a file descriptor, the demuxer and the decoder of the file's
// best audio stream. FfmpegDecoder re-creates it to start again from frame 0 exactly as at the first open.
//
// The I/O is ours (pread on a descriptor the decoder owns) so that a path is never parsed as a URL
// ("http:", "concat:", "subfile,"), and nested opens by playlist-like demuxers are refused: a file can
// make us read only itself.
#pragma once

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

namespace aul {

class FfmpegInput {
public:
    FfmpegInput() = default;
    ~FfmpegInput();
    FfmpegInput(const FfmpegInput &) = delete;
    FfmpegInput &operator=(const FfmpegInput &) = delete;

    // `fd` stays owned by the caller and must outlive this object; `name` only helps format probing by
    // its extension. Returns AUL_OK, or AUL_ERROR_FILEFORM when no audio stream can be decoded
    // (AUL_ERROR_MEM when FFmpeg runs out of memory).
    int open(int fd, const std::string &name);

    AVFormatContext *format() const { return format_; }
    AVCodecContext *codec() const { return codec_; }
    AVStream *stream() const;
    int streamIndex() const { return streamIndex_; }

    // Next packet of the audio stream; false at the end of the file. A read error also ends the file:
    // the same data then end at the same place on every pass, which keeps lengths and seeks consistent.
    bool readPacket(AVPacket *packet);

private:
    static int readCallback(void *opaque, uint8_t *buffer, int size);
    static int64_t seekCallback(void *opaque, int64_t offset, int whence);

    int fd_ = -1;
    int64_t offset_ = 0;
    int64_t size_ = 0;
    AVIOContext *io_ = nullptr;
    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    int streamIndex_ = -1;
};

} // namespace aul
