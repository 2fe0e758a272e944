// File decoding for file streams: signed 16-bit interleaved output at the file's own rate and channel
// count, exact lengths and sample-exact seeks. libsndfile first (exact PCM formats), FFmpeg second.
#pragma once

#include <cstdint>
#include <memory>

namespace aul {

class Decoder {
public:
    virtual ~Decoder() = default;

    virtual uint32_t rate() const = 0;
    virtual uint32_t channels() const = 0;
    // Frames that read() delivers from frame 0 to the end. Exact when opened with prescan (and for
    // formats whose header is exact); an estimate otherwise.
    virtual uint64_t lengthFrames() const = 0;
    // Sample-exact. Returns false, position unchanged, when frame is beyond the end.
    virtual bool seekFrame(uint64_t frame) = 0;
    virtual uint64_t positionFrames() const = 0;
    // Reads up to `frames` whole frames; returns the frames read, fewer at the end, 0 once ended.
    // Never on a real-time thread: it reads the file, and the FFmpeg decoder lets FFmpeg allocate
    // packets and frames. The disk reader, seeks, and ordinary threads pulling a stream call it.
    virtual uint32_t read(int16_t *out, uint32_t frames) = 0;
};

// The longest length a decoder reports: one whose byte count (int16 samples) still fits in 63 bits, so
// no length or position in bytes can wrap, whatever a damaged header claims.
inline uint64_t maxLengthFrames(uint32_t channels) { return (uint64_t{1} << 62) / (channels ? channels : 1); }

enum class DecoderBackend {
    Any,        // libsndfile, then FFmpeg
    FFmpegOnly, // the second opener
};

// Opens a file. On failure returns nullptr and sets *error to an AUL_ERROR_* code
// (AUL_ERROR_FILEOPEN: cannot be read; AUL_ERROR_FILEFORM: not an audio file we can decode).
// Safe to call on any thread; each decoder has its own contexts.
std::unique_ptr<Decoder> openDecoder(const char *path, bool prescan, DecoderBackend backend, int *error);

} // namespace aul
