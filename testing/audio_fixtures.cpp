// Generated audio fixtures for the tests: PCM generators, WAV through libsndfile, compressed files
// through FFmpeg's encoders.
#include "audio_fixtures.h"

#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace testing_fixtures {

// Builds interleaved 16-bit sample buffers by formula and writes them as WAV or encoded files, so
// that a test knows what went in. A generated Pcm goes to writeWav or to writeCompressed, which
// runs encodeFile and deletes the partial file if that fails. encodeFile sets up muxer and
// encoder, then passes the samples on in frames through fillFrame and encodeAndWrite. The
// remaining helpers make and remove temporary folders and hash sample data for comparison.
Pcm ramp(uint32_t rate, uint32_t channels, uint64_t frames, int step) {
    Pcm p{rate, channels, {}};
    p.samples.resize(frames * channels);
    // Values wrap at 16 bits: with step 1, frame 32767 holds 32767 on channel 0 and frame 32768
    // holds -32768. Channel c is offset by c, so swapped channels show up.
    for (uint64_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c)
            p.samples[i * channels + c] = static_cast<int16_t>(static_cast<uint16_t>(i * step + c));
    return p;
}

// The length is rounded to the nearest frame, and every channel gets the same sine. An amplitude
// of 1.0 peaks at 32767; nothing clamps here, so larger values leave the 16-bit range.
Pcm tone(uint32_t rate, uint32_t channels, double seconds, double hz, double amplitude) {
    Pcm p{rate, channels, {}};
    const auto frames = static_cast<uint64_t>(std::llround(seconds * rate));
    p.samples.resize(frames * channels);
    for (uint64_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        for (uint32_t c = 0; c < channels; ++c) p.samples[i * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return p;
}

// Positions at or beyond the end are skipped, and a repeated position just writes the same value
// again.
Pcm impulses(uint32_t rate, uint32_t channels, uint64_t frames, const std::vector<uint64_t> &at, int16_t value) {
    Pcm p{rate, channels, std::vector<int16_t>(frames * channels, 0)};
    for (uint64_t f : at)
        if (f < frames)
            for (uint32_t c = 0; c < channels; ++c) p.samples[f * channels + c] = value;
    return p;
}

Pcm dc(uint32_t rate, uint32_t channels, uint64_t frames, int16_t value) {
    return Pcm{rate, channels, std::vector<int16_t>(frames * channels, value)};
}

// Takes 16, 24 or 32 for integer PCM and -32 for 32-bit float; any other value gives 16-bit.
bool writeWav(const std::string &path, const Pcm &pcm, int bits) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(pcm.rate);
    info.channels = static_cast<int>(pcm.channels);
    int sub = SF_FORMAT_PCM_16;
    if (bits == 24) sub = SF_FORMAT_PCM_24;
    else if (bits == 32) sub = SF_FORMAT_PCM_32;
    else if (bits == -32) sub = SF_FORMAT_FLOAT;
    info.format = SF_FORMAT_WAV | sub;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // Float files get the exact int16 value / 32768 so that reading back gives the same samples.
    // (SFC_SET_NORM_FLOAT alone does not reach sf_write_short: without the write scaling libsndfile
    // stores the raw values, 6144.0 for 6144, which every reader takes as far beyond full scale.)
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    sf_command(f, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
    // sf_write_short counts single samples, not frames, hence the comparison with the whole
    // vector's size.
    const sf_count_t n = sf_write_short(f, pcm.samples.data(), static_cast<sf_count_t>(pcm.samples.size()));
    sf_close(f);
    return n == static_cast<sf_count_t>(pcm.samples.size());
}

namespace {

// Owns the contexts of one encode so that every early return frees them.
struct EncodeContexts {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    ~EncodeContexts() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            // avformat_free_context does not close the output file, so it is closed first, while
            // the context still holds the pointer to it.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

// Tries 16-bit before float because the source is 16-bit. These four are the layouts fillFrame can
// write, so an encoder offering none of them yields NONE and encodeFile gives up.
AVSampleFormat pickSampleFormat(const AVCodec *codec) {
    const AVSampleFormat preferred[] = {AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT};
    for (AVSampleFormat want : preferred)
        for (const AVSampleFormat *f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == want) return want;
    return AV_SAMPLE_FMT_NONE;
}

void fillFrame(AVFrame *frame, const Pcm &pcm, uint64_t first, int count) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const bool isFloat = av_get_packed_sample_fmt(format) == AV_SAMPLE_FMT_FLT;
    for (int i = 0; i < count; ++i)
        for (uint32_t c = 0; c < pcm.channels; ++c) {
            const int16_t v = pcm.samples[(first + static_cast<uint64_t>(i)) * pcm.channels + c];
            // Planar formats keep one plane per channel, packed ones interleave in plane 0. For
            // stereo, frame 3 of channel 1 lands at index 3 of plane 1, or at index 7 of plane 0.
            const size_t at = planar ? static_cast<size_t>(i) : static_cast<size_t>(i) * pcm.channels + c;
            uint8_t *plane = frame->extended_data[planar ? c : 0];
            if (isFloat) reinterpret_cast<float *>(plane)[at] = static_cast<float>(v) / 32768.0f;
            else reinterpret_cast<int16_t *>(plane)[at] = v;
        }
}

// Sends `frame` (nullptr: flush) and writes every packet the encoder gives back.
bool encodeAndWrite(EncodeContexts &ctx, AVStream *stream, const AVFrame *frame) {
    if (avcodec_send_frame(ctx.codec, frame) < 0) return false;
    for (;;) {
        const int ret = avcodec_receive_packet(ctx.codec, ctx.packet);
        // EAGAIN means the encoder wants more input, EOF that a flush has drained it; both are
        // normal ends of this loop.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
        if (ret < 0) return false;
        // The muxer may have chosen another time base when the header was written: 44100 ticks of
        // 1/44100 become 1000 ticks of 1/1000.
        av_packet_rescale_ts(ctx.packet, ctx.codec->time_base, stream->time_base);
        ctx.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(ctx.format, ctx.packet) < 0) return false;
    }
}

struct CodecChoice {
    const char *encoder;
    const char *muxer;
};

CodecChoice choiceFor(Codec codec) {
    switch (codec) {
    case Codec::Mp3: return {"libmp3lame", "mp3"};
    case Codec::Wma: return {"wmav2", "asf"};
    case Codec::Vorbis: return {"libvorbis", "ogg"};
    case Codec::Opus: return {"libopus", "ogg"};
    case Codec::Aac: return {"aac", "ipod"};
    case Codec::Flac: return {"flac", "flac"};
    }
    return {"", ""};
}

// Returns false at the first failing step and leaves whatever was already written on disk. The
// contexts are released on every path, which also closes the file.
bool encodeFile(const std::string &path, const Pcm &pcm, Codec codec, int bitrate) {
    const CodecChoice choice = choiceFor(codec);
    const AVCodec *encoder = avcodec_find_encoder_by_name(choice.encoder);
    if (!encoder || pcm.channels == 0) return false;
    EncodeContexts ctx;
    if (avformat_alloc_output_context2(&ctx.format, nullptr, choice.muxer, path.c_str()) < 0) return false;
    AVStream *stream = avformat_new_stream(ctx.format, nullptr);
    ctx.codec = avcodec_alloc_context3(encoder);
    ctx.frame = av_frame_alloc();
    ctx.packet = av_packet_alloc();
    if (!stream || !ctx.codec || !ctx.frame || !ctx.packet) return false;

    ctx.codec->sample_rate = static_cast<int>(pcm.rate);
    av_channel_layout_default(&ctx.codec->ch_layout, static_cast<int>(pcm.channels));
    ctx.codec->sample_fmt = pickSampleFormat(encoder);
    ctx.codec->bit_rate = bitrate;
    ctx.codec->time_base = AVRational{1, static_cast<int>(pcm.rate)};
    if (ctx.codec->sample_fmt == AV_SAMPLE_FMT_NONE) return false;
    // Must be set before avcodec_open2, as the encoder decides there whether its headers go into
    // extradata or into the stream.
    if (ctx.format->oformat->flags & AVFMT_GLOBALHEADER) ctx.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx.codec, encoder, nullptr) < 0) return false;
    // Copied only after opening, when the encoder has filled in its extradata and frame size.
    if (avcodec_parameters_from_context(stream->codecpar, ctx.codec) < 0) return false;
    stream->time_base = ctx.codec->time_base;
    if (avio_open(&ctx.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(ctx.format, nullptr) < 0) return false;

    // A frame_size of 0 means the encoder sets no fixed size, so 1024 serves. With 1152, 2500
    // frames are sent as 1152, 1152 and 196.
    const int frameSize = ctx.codec->frame_size > 0 ? ctx.codec->frame_size : 1024;
    const uint64_t total = pcm.frames();
    for (uint64_t first = 0; first < total; first += static_cast<uint64_t>(frameSize)) {
        // The last frame may be short; the encoder pads it itself where it needs whole frames.
        const int count = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(frameSize), total - first));
        // The encoder may still hold a reference to the previous buffer, so each round drops ours
        // and allocates a new one. Unref also resets the fields, which is why they are set again.
        av_frame_unref(ctx.frame);
        ctx.frame->format = ctx.codec->sample_fmt;
        ctx.frame->sample_rate = ctx.codec->sample_rate;
        ctx.frame->nb_samples = count;
        if (av_channel_layout_copy(&ctx.frame->ch_layout, &ctx.codec->ch_layout) < 0) return false;
        if (av_frame_get_buffer(ctx.frame, 0) < 0) return false;
        fillFrame(ctx.frame, pcm, first, count);
        // The codec time base is one sample, so the index of the first frame is the timestamp.
        ctx.frame->pts = static_cast<int64_t>(first);
        if (!encodeAndWrite(ctx, stream, ctx.frame)) return false;
    }
    // Encoders hold back packets; without this flush the end of the audio would be lost.
    if (!encodeAndWrite(ctx, stream, nullptr)) return false;
    // The MP3 muxer writes the frame count, delay and padding into the LAME header here.
    return av_write_trailer(ctx.format) == 0;
}

} // namespace

bool writeCompressed(const std::string &path, const Pcm &pcm, Codec codec, int bitrate) {
    if (encodeFile(path, pcm, codec, bitrate)) return true;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return false;
}

// mkdtemp replaces the X's in place, so the template itself becomes the result. Returns an empty
// string on failure; the caller removes the folder.
std::string makeTempDir(const std::string &prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

void removeTree(const std::string &path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// The same seed gives the same samples, and each channel draws its own noise.
Pcm noisyTone(uint32_t rate, uint32_t channels, double seconds, double hz, double amplitude, uint32_t seed) {
    Pcm pcm = tone(rate, channels, seconds, hz, amplitude);
    uint32_t noise = seed;
    for (auto &v : pcm.samples) {
        noise = noise * 1664525u + 1013904223u;
        // The top 13 bits give 0 to 8191, shifted to -4096 to 4095. The sum is clamped because a
        // loud tone plus noise would otherwise wrap.
        v = static_cast<int16_t>(std::clamp(static_cast<int>(v) + static_cast<int>(noise >> 19) - 4096, -32768, 32767));
    }
    return pcm;
}

// Takes the running hash, so data can be fed in pieces by passing each result into the next call.
uint64_t fnv1a(uint64_t h, const void *data, size_t bytes) {
    const auto *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Mixes in a whole 16-bit sample per step, so the result differs from fnv1a over the same bytes.
// The unsigned cast keeps negative samples from setting the upper bits.
uint64_t fnv1aOfSamples(const std::vector<int16_t> &samples) {
    uint64_t hash = kFnvOffset;
    for (const int16_t v : samples) {
        hash ^= static_cast<uint16_t>(v);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace testing_fixtures
