// Loading FFmpeg on first use; see ffmpeg_library.h.
//
// Each forwarder finds its function once (a function-local static, so the first calls may race
// safely) and keeps it. The forwarders are hidden: they are the layer's own, and no library resolves
// its FFmpeg calls to them.
#include "common/ffmpeg_library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

#include <dlfcn.h>

#include <array>
#include <mutex>

namespace aul {

namespace {

// The # operator quotes its argument as written, without expanding it. Used directly on
// LIBAVUTIL_VERSION_MAJOR it would give that name as text instead of the number.
#define AUL_FFMPEG_STR2(x) #x
// The extra step lets the preprocessor expand the version macro before it is quoted: a major
// version of 59 becomes "59", which the compiler joins to the literal before it as
// "libavutil.so.59".
#define AUL_FFMPEG_STR(x) AUL_FFMPEG_STR2(x)

// The libraries the headers above were built for: the major version is the ABI.
struct FfmpegLibraries {
    // In the order of the names in ffmpegLibraries(): libavutil, libavcodec, libavformat; null
    // where dlopen failed. Nothing here closes them, because the forwarders keep pointers into
    // these libraries in static variables for the rest of the process.
    std::array<void *, 3> handles{};
    // True only when all three were opened. With one missing, the other two are not used either,
    // so the layer never works with half of FFmpeg, such as frames that can be allocated but not
    // decoded.
    bool loaded = false;
};

// Opens the libraries on the first call and returns the same struct from then on. Threads that
// arrive during the load wait in call_once until it has finished, so the fields can be read
// afterwards without a lock. A failed load also counts as done, since the lambda returns normally:
// it is not tried again, and FFmpeg stays unavailable until the process ends.
FfmpegLibraries &ffmpegLibraries() {
    static FfmpegLibraries libs;
    static std::once_flag once;
    std::call_once(once, [] {
        // The names carry the major version because code built with these headers reads struct
        // fields such as AVFrame's directly, and their layout may change between major versions. A
        // system that has only another major version therefore counts as having no FFmpeg.
        const char *names[] = {"libavutil.so." AUL_FFMPEG_STR(LIBAVUTIL_VERSION_MAJOR),
                               "libavcodec.so." AUL_FFMPEG_STR(LIBAVCODEC_VERSION_MAJOR),
                               "libavformat.so." AUL_FFMPEG_STR(LIBAVFORMAT_VERSION_MAJOR)};
        bool all = true;
        for (size_t i = 0; i < libs.handles.size(); ++i) {
            // RTLD_NOW resolves the library's functions during the load, so one with unresolved
            // references fails here, where it can be reported, and not in the middle of a later
            // call. RTLD_LOCAL keeps its symbols from being used to resolve those of libraries
            // loaded later, which is why the functions must be looked up through the handles.
            libs.handles[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
            // A failure does not end the loop, but all stays false from then on, even if the
            // remaining libraries open.
            all = all && libs.handles[i];
        }
        libs.loaded = all;
    });
    return libs;
}

// Returns the function's address, or null both when the libraries are not loaded and when none of
// the three has the name. A forwarder treats the two alike and returns its "missing" value. The
// address has no type here; the forwarder casts it to the type that FFmpeg's header declares for
// the name.
void *ffmpegSymbol(const char *name) {
    const FfmpegLibraries &libs = ffmpegLibraries();
    // Must come before the search: some handles may be null after a failed load, and glibc takes a
    // null handle as RTLD_DEFAULT, which would search the whole program instead of one library.
    if (!libs.loaded) return nullptr;
    // The first match wins. A lookup by handle covers that library and its dependencies, not the
    // layer itself, so a forwarder cannot be handed its own address and call itself without end. A
    // libavformat function such as av_read_frame is normally found only at the third handle.
    for (void *handle : libs.handles)
        if (void *symbol = dlsym(handle, name)) return symbol;
    return nullptr;
}

} // namespace

// Asking is enough to start the load, so the first call can take as long as opening the libraries
// does. True means that the three libraries opened, not that each forwarded function was found in
// them: a single missing name still makes its own forwarder return its failure value.
bool ffmpegAvailable() { return ffmpegLibraries().loaded; }

} // namespace aul

// name, the value returned when FFmpeg is missing, the parameter list, the argument list.
#define AUL_FFMPEG_FORWARD(name, missing, params, args)                                                        \
    extern "C" __attribute__((visibility("hidden"))) auto name params->decltype(name args) {                 \
        static const auto real = reinterpret_cast<decltype(&name)>(aul::ffmpegSymbol(#name));                \
        if (!real) return missing;                                                                             \
        return real args;                                                                                      \
    }

// An expression of type void, which C++ allows in the return statement of a function returning
// void. The one macro body thus serves functions with and without a result; their forwarders
// simply do nothing when FFmpeg is missing.
#define AUL_FFMPEG_NOTHING void()
// A negative errno value in FFmpeg's own error form, so the usual test for a result below zero
// catches it. It differs from AVERROR(EAGAIN) and AVERROR_EOF, which decoding loops read as "send
// more input" and "finished" and not as failures.
#define AUL_FFMPEG_FAILED AVERROR(ENOSYS)

// libavutil
AUL_FFMPEG_FORWARD(av_audio_fifo_alloc, nullptr, (enum AVSampleFormat f, int c, int n), (f, c, n))
AUL_FFMPEG_FORWARD(av_audio_fifo_free, AUL_FFMPEG_NOTHING, (AVAudioFifo * af), (af))
AUL_FFMPEG_FORWARD(av_audio_fifo_read, AUL_FFMPEG_FAILED, (AVAudioFifo * af, void **data, int n), (af, data, n))
AUL_FFMPEG_FORWARD(av_audio_fifo_size, AUL_FFMPEG_FAILED, (AVAudioFifo * af), (af))
AUL_FFMPEG_FORWARD(av_audio_fifo_write, AUL_FFMPEG_FAILED, (AVAudioFifo * af, void **data, int n), (af, data, n))
AUL_FFMPEG_FORWARD(av_channel_layout_copy, AUL_FFMPEG_FAILED, (AVChannelLayout * dst, const AVChannelLayout *src),
                   (dst, src))
AUL_FFMPEG_FORWARD(av_channel_layout_default, AUL_FFMPEG_NOTHING, (AVChannelLayout * layout, int n), (layout, n))
AUL_FFMPEG_FORWARD(av_frame_alloc, nullptr, (void), ())
AUL_FFMPEG_FORWARD(av_frame_free, AUL_FFMPEG_NOTHING, (AVFrame * *frame), (frame))
AUL_FFMPEG_FORWARD(av_frame_get_buffer, AUL_FFMPEG_FAILED, (AVFrame * frame, int align), (frame, align))
AUL_FFMPEG_FORWARD(av_frame_make_writable, AUL_FFMPEG_FAILED, (AVFrame * frame), (frame))
AUL_FFMPEG_FORWARD(av_frame_unref, AUL_FFMPEG_NOTHING, (AVFrame * frame), (frame))
AUL_FFMPEG_FORWARD(av_free, AUL_FFMPEG_NOTHING, (void *ptr), (ptr))
AUL_FFMPEG_FORWARD(av_freep, AUL_FFMPEG_NOTHING, (void *ptr), (ptr))
AUL_FFMPEG_FORWARD(av_get_bytes_per_sample, 0, (enum AVSampleFormat f), (f))
AUL_FFMPEG_FORWARD(av_get_packed_sample_fmt, AV_SAMPLE_FMT_NONE, (enum AVSampleFormat f), (f))
AUL_FFMPEG_FORWARD(av_log_get_level, AV_LOG_QUIET, (void), ())
AUL_FFMPEG_FORWARD(av_log_set_level, AUL_FFMPEG_NOTHING, (int level), (level))
AUL_FFMPEG_FORWARD(av_malloc, nullptr, (size_t size), (size))
AUL_FFMPEG_FORWARD(av_rescale, 0, (int64_t a, int64_t b, int64_t c), (a, b, c))
AUL_FFMPEG_FORWARD(av_rescale_q, 0, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
AUL_FFMPEG_FORWARD(av_sample_fmt_is_planar, 0, (enum AVSampleFormat f), (f))

// libavcodec
AUL_FFMPEG_FORWARD(av_packet_alloc, nullptr, (void), ())
AUL_FFMPEG_FORWARD(av_packet_free, AUL_FFMPEG_NOTHING, (AVPacket * *pkt), (pkt))
AUL_FFMPEG_FORWARD(av_packet_rescale_ts, AUL_FFMPEG_NOTHING, (AVPacket * pkt, AVRational src, AVRational dst),
                   (pkt, src, dst))
AUL_FFMPEG_FORWARD(av_packet_unref, AUL_FFMPEG_NOTHING, (AVPacket * pkt), (pkt))
AUL_FFMPEG_FORWARD(avcodec_alloc_context3, nullptr, (const AVCodec *codec), (codec))
AUL_FFMPEG_FORWARD(avcodec_find_encoder, nullptr, (enum AVCodecID id), (id))
AUL_FFMPEG_FORWARD(avcodec_flush_buffers, AUL_FFMPEG_NOTHING, (AVCodecContext * c), (c))
AUL_FFMPEG_FORWARD(avcodec_free_context, AUL_FFMPEG_NOTHING, (AVCodecContext * *c), (c))
AUL_FFMPEG_FORWARD(avcodec_open2, AUL_FFMPEG_FAILED, (AVCodecContext * c, const AVCodec *codec, AVDictionary **options),
                   (c, codec, options))
AUL_FFMPEG_FORWARD(avcodec_parameters_from_context, AUL_FFMPEG_FAILED,
                   (AVCodecParameters * par, const AVCodecContext *c), (par, c))
AUL_FFMPEG_FORWARD(avcodec_parameters_to_context, AUL_FFMPEG_FAILED, (AVCodecContext * c, const AVCodecParameters *par),
                   (c, par))
AUL_FFMPEG_FORWARD(avcodec_receive_frame, AUL_FFMPEG_FAILED, (AVCodecContext * c, AVFrame *frame), (c, frame))
AUL_FFMPEG_FORWARD(avcodec_receive_packet, AUL_FFMPEG_FAILED, (AVCodecContext * c, AVPacket *pkt), (c, pkt))
AUL_FFMPEG_FORWARD(avcodec_send_frame, AUL_FFMPEG_FAILED, (AVCodecContext * c, const AVFrame *frame), (c, frame))
AUL_FFMPEG_FORWARD(avcodec_send_packet, AUL_FFMPEG_FAILED, (AVCodecContext * c, const AVPacket *pkt), (c, pkt))

// libavformat
AUL_FFMPEG_FORWARD(av_find_best_stream, AUL_FFMPEG_FAILED,
                   (AVFormatContext * ic, enum AVMediaType type, int wanted, int related, const AVCodec **decoder,
                    int flags),
                   (ic, type, wanted, related, decoder, flags))
AUL_FFMPEG_FORWARD(av_guess_format, nullptr, (const char *name, const char *filename, const char *mime),
                   (name, filename, mime))
AUL_FFMPEG_FORWARD(av_interleaved_write_frame, AUL_FFMPEG_FAILED, (AVFormatContext * s, AVPacket *pkt), (s, pkt))
AUL_FFMPEG_FORWARD(av_read_frame, AUL_FFMPEG_FAILED, (AVFormatContext * s, AVPacket *pkt), (s, pkt))
AUL_FFMPEG_FORWARD(av_seek_frame, AUL_FFMPEG_FAILED, (AVFormatContext * s, int stream, int64_t ts, int flags),
                   (s, stream, ts, flags))
AUL_FFMPEG_FORWARD(av_write_trailer, AUL_FFMPEG_FAILED, (AVFormatContext * s), (s))
AUL_FFMPEG_FORWARD(avformat_alloc_context, nullptr, (void), ())
AUL_FFMPEG_FORWARD(avformat_alloc_output_context2, AUL_FFMPEG_FAILED,
                   (AVFormatContext * *ctx, const AVOutputFormat *oformat, const char *format_name,
                    const char *filename),
                   (ctx, oformat, format_name, filename))
AUL_FFMPEG_FORWARD(avformat_close_input, AUL_FFMPEG_NOTHING, (AVFormatContext * *s), (s))
AUL_FFMPEG_FORWARD(avformat_find_stream_info, AUL_FFMPEG_FAILED, (AVFormatContext * ic, AVDictionary **options),
                   (ic, options))
AUL_FFMPEG_FORWARD(avformat_free_context, AUL_FFMPEG_NOTHING, (AVFormatContext * s), (s))
AUL_FFMPEG_FORWARD(avformat_new_stream, nullptr, (AVFormatContext * s, const AVCodec *c), (s, c))
AUL_FFMPEG_FORWARD(avformat_open_input, AUL_FFMPEG_FAILED,
                   (AVFormatContext * *ps, const char *url, const AVInputFormat *fmt, AVDictionary **options),
                   (ps, url, fmt, options))
AUL_FFMPEG_FORWARD(avformat_write_header, AUL_FFMPEG_FAILED, (AVFormatContext * s, AVDictionary **options), (s, options))
AUL_FFMPEG_FORWARD(avio_alloc_context, nullptr,
                   (unsigned char *buffer, int size, int write_flag, void *opaque,
                    int (*read_packet)(void *, uint8_t *, int), int (*write_packet)(void *, uint8_t *, int),
                    int64_t (*seek)(void *, int64_t, int)),
                   (buffer, size, write_flag, opaque, read_packet, write_packet, seek))
AUL_FFMPEG_FORWARD(avio_closep, AUL_FFMPEG_FAILED, (AVIOContext * *s), (s))
AUL_FFMPEG_FORWARD(avio_context_free, AUL_FFMPEG_NOTHING, (AVIOContext * *s), (s))
AUL_FFMPEG_FORWARD(avio_open, AUL_FFMPEG_FAILED, (AVIOContext * *s, const char *url, int flags), (s, url, flags))
