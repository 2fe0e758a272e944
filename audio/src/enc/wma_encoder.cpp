// WMA encoding through FFmpeg (wmav2 in ASF). See wma_encoder.h.
#include "enc/wma_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "aul.h"
#include "enc/wma_rate_table.h"

namespace aul {

namespace {

// Builds an encoder chain in open, then moves audio along it: write converts PCM into scratch_ and
// pushes it into the FIFO, encodeFromFifo cuts off a frame and stamps its pts, and sendFrame
// encodes it and hands the packets to the muxer. open queues a frame of silence before it creates
// the file, so that silence is the first thing encoded. close drains the FIFO, flushes the encoder
// and writes the trailer, and the destructor calls it too. write and close take the same mutex;
// once failed_ is set, write refuses and close returns false.
constexpr uint32_t kConvertFrames = 4096;

AVSampleFormat pickFormat(const AVCodec *codec) {
    // Formats we can fill from int16; the encoder's own preference order decides among them.
    for (const AVSampleFormat *f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_S16)
            return *f;
    return AV_SAMPLE_FMT_NONE;
}

} // namespace

std::unique_ptr<WmaEncoder> WmaEncoder::open(uint32_t rate, uint32_t chans, uint32_t, uint32_t bitrate,
                                             const char *path, int *error) {
    // Has to come first: it proves that the encoder exists, so pickFormat gets a codec that is not
    // null.
    if (!WmaRateTable::available()) {
        *error = AUL_ERROR_WMA;
        return nullptr;
    }
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    const AVSampleFormat sampleFormat = pickFormat(codec);
    if (sampleFormat == AV_SAMPLE_FMT_NONE) {
        *error = AUL_ERROR_WMA;
        return nullptr;
    }
    if (!WmaRateTable::offers(rate, chans, bitrate)) {
        *error = AUL_ERROR_NOTAVAIL;
        return nullptr;
    }
    if (!path || !*path) {
        *error = AUL_ERROR_CREATE;
        return nullptr;
    }

    // From here each early return destroys enc: close() stops because format_ or its pb is null,
    // and release() frees whatever had been allocated.
    std::unique_ptr<WmaEncoder> enc(new WmaEncoder());
    enc->chans_ = chans;
    enc->sampleFormat_ = sampleFormat;
    enc->planar_ = av_sample_fmt_is_planar(sampleFormat) != 0;
    enc->isFloat_ = sampleFormat == AV_SAMPLE_FMT_FLTP || sampleFormat == AV_SAMPLE_FMT_FLT;
    enc->smallLastFrame_ = (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;

    if (avformat_alloc_output_context2(&enc->format_, av_guess_format("asf", nullptr, nullptr), nullptr, path) < 0 ||
        !(enc->stream_ = avformat_new_stream(enc->format_, nullptr)) || !(enc->codec_ = avcodec_alloc_context3(codec))) {
        *error = AUL_ERROR_MEM;
        return nullptr;
    }
    AVCodecContext *ctx = enc->codec_;
    ctx->sample_rate = static_cast<int>(rate);
    av_channel_layout_default(&ctx->ch_layout, static_cast<int>(chans));
    ctx->sample_fmt = sampleFormat;
    ctx->bit_rate = bitrate;
    ctx->time_base = AVRational{1, static_cast<int>(rate)};
    if (enc->format_->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        *error = AUL_ERROR_NOTAVAIL;
        return nullptr;
    }
    enc->frameSize_ = ctx->frame_size > 0 ? static_cast<uint32_t>(ctx->frame_size) : 2048;
    if (avcodec_parameters_from_context(enc->stream_->codecpar, ctx) < 0) {
        *error = AUL_ERROR_MEM;
        return nullptr;
    }
    enc->stream_->time_base = ctx->time_base;

    enc->fifo_ = av_audio_fifo_alloc(sampleFormat, static_cast<int>(chans), static_cast<int>(enc->frameSize_ * 2));
    enc->frame_ = av_frame_alloc();
    enc->packet_ = av_packet_alloc();
    if (!enc->fifo_ || !enc->frame_ || !enc->packet_) {
        *error = AUL_ERROR_MEM;
        return nullptr;
    }
    enc->frame_->nb_samples = static_cast<int>(enc->frameSize_);
    enc->frame_->format = sampleFormat;
    enc->frame_->sample_rate = ctx->sample_rate;
    if (av_channel_layout_copy(&enc->frame_->ch_layout, &ctx->ch_layout) < 0 || av_frame_get_buffer(enc->frame_, 0) < 0) {
        *error = AUL_ERROR_MEM;
        return nullptr;
    }
    // Room for one conversion chunk: planar float stereo takes two buffers of 4096 * 4 = 16384
    // bytes, packed 16-bit stereo one of 4096 * 2 * 2 = 16384. scratch_ must not be resized later,
    // because planes_ keeps pointers into it.
    const size_t planes = enc->planar_ ? chans : 1;
    const size_t planeBytes =
        static_cast<size_t>(kConvertFrames) * av_get_bytes_per_sample(sampleFormat) * (enc->planar_ ? 1 : chans);
    enc->scratch_.assign(planes, std::vector<uint8_t>(planeBytes));
    for (auto &plane : enc->scratch_) enc->planes_.push_back(plane.data());

    // FFmpeg's wmav2 decoder gives out the audio one encoder frame early: its first frame of input
    // never comes back, and everything after it moves 46 ms (at 44.1 kHz) towards the start. One
    // frame of silence ahead of the audio puts every sample back where it was written, so takes
    // converted to WMA keep their timing and lose nothing.
    if (!enc->writeSilence(static_cast<int>(enc->frameSize_))) {
        *error = AUL_ERROR_MEM;
        return nullptr;
    }

    // The file is created last, so a refused format or a failed allocation above leaves nothing on
    // disk.
    if (avio_open(&enc->format_->pb, path, AVIO_FLAG_WRITE) < 0) {
        *error = AUL_ERROR_CREATE;
        return nullptr;
    }
    if (avformat_write_header(enc->format_, nullptr) < 0) {
        // Closes the file before it is removed and clears format_, so the destructor's close()
        // does not write a trailer for a header that was never written.
        enc->release();
        std::remove(path);
        *error = AUL_ERROR_CREATE;
        return nullptr;
    }
    return enc;
}

WmaEncoder::~WmaEncoder() {
    close();
    release();
}

// stream_ belongs to format_ and goes with it. The file has to be closed first, since
// avformat_free_context does not do it.
void WmaEncoder::release() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    if (fifo_) av_audio_fifo_free(fifo_);
    fifo_ = nullptr;
    avcodec_free_context(&codec_);
    if (format_) {
        if (format_->pb) avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
}

// Sends one frame, or null to flush, then takes packets until the encoder wants more input
// (EAGAIN) or is finished (EOF). Emptying it each time leaves it ready for the next frame.
bool WmaEncoder::sendFrame(AVFrame *frame) {
    if (avcodec_send_frame(codec_, frame) < 0) return false;
    for (;;) {
        const int r = avcodec_receive_packet(codec_, packet_);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        packet_->stream_index = stream_->index;
        // Writing the header may have given the stream a time base other than 1/rate, so times
        // counted in samples must be converted.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        // Takes the packet's reference whether or not it succeeds.
        if (av_interleaved_write_frame(format_, packet_) < 0) return false;
    }
}

// Zero bytes mean silence in float and signed 16-bit alike, so one fill serves every format
// pickFormat can return.
bool WmaEncoder::writeSilence(int samples) {
    const size_t bytes = static_cast<size_t>(samples) *
                         av_get_bytes_per_sample(static_cast<AVSampleFormat>(sampleFormat_)) * (planar_ ? 1 : chans_);
    std::vector<std::vector<uint8_t>> silence(planes_.size(), std::vector<uint8_t>(bytes, 0));
    std::vector<void *> planes;
    for (auto &plane : silence) planes.push_back(plane.data());
    return av_audio_fifo_write(fifo_, planes.data(), samples) == samples;
}

bool WmaEncoder::encodeFromFifo(int samples) {
    // The encoder may still hold a reference to the last frame's buffer; this gives frame_ its own
    // before new samples overwrite it.
    if (av_frame_make_writable(frame_) < 0) return false;
    frame_->nb_samples = samples;
    if (av_audio_fifo_read(fifo_, reinterpret_cast<void **>(frame_->data), samples) != samples) return false;
    // The pts counts samples, leading silence included: 0, 2048, 4096 with 2048-sample frames.
    frame_->pts = samplesSent_;
    samplesSent_ += samples;
    return sendFrame(frame_);
}

bool WmaEncoder::write(const void *pcm16, uint32_t length) {
    std::lock_guard lock(mutex_);
    if (closed_ || failed_) return false;
    const auto *in = static_cast<const uint8_t *>(pcm16);
    // In stereo, 10 bytes make 10 / 4 = 2 frames and the last 2 bytes are dropped. A null buffer
    // counts as no frames and the call succeeds.
    uint32_t frames = pcm16 ? length / (2 * chans_) : 0;
    while (frames > 0) {
        const uint32_t n = std::min(frames, kConvertFrames);
        for (uint32_t f = 0; f < n; ++f) {
            for (uint32_t c = 0; c < chans_; ++c) {
                int16_t v;
                std::memcpy(&v, in + (static_cast<size_t>(f) * chans_ + c) * 2, 2); // the caller's buffer may be unaligned
                const size_t plane = planar_ ? c : 0;
                const size_t index = planar_ ? f : static_cast<size_t>(f) * chans_ + c;
                if (isFloat_) reinterpret_cast<float *>(scratch_[plane].data())[index] = v / 32768.0f;
                else reinterpret_cast<int16_t *>(scratch_[plane].data())[index] = v;
            }
        }
        if (av_audio_fifo_write(fifo_, planes_.data(), static_cast<int>(n)) != static_cast<int>(n)) {
            failed_ = true;
            return false;
        }
        // Leaves less than one frame waiting. With 2048-sample frames, a first write of 1000 finds
        // 2048 of silence queued: 3048 is enough for one frame, and 1000 stay behind.
        while (av_audio_fifo_size(fifo_) >= static_cast<int>(frameSize_)) {
            if (!encodeFromFifo(static_cast<int>(frameSize_))) {
                failed_ = true;
                return false;
            }
        }
        in += static_cast<size_t>(n) * chans_ * 2;
        frames -= n;
    }
    return true;
}

bool WmaEncoder::close() {
    std::lock_guard lock(mutex_);
    if (closed_) return !failed_;
    closed_ = true;
    // An open pb here means the header was written, which av_write_trailer requires.
    if (!format_ || !format_->pb) return false;
    // At most one frame: if nothing was ever written, the leading silence is still here and the
    // padding below comes to 0 samples.
    int rest = av_audio_fifo_size(fifo_);
    if (!failed_ && rest > 0) {
        if (!smallLastFrame_) {
            // This encoder takes whole frames only: the tail is padded with silence (less than one
            // frame, which the decoded length may show).
            if (!writeSilence(static_cast<int>(frameSize_) - rest)) failed_ = true;
            rest = static_cast<int>(frameSize_);
        }
        if (!failed_ && !encodeFromFifo(rest)) failed_ = true;
    }
    if (!failed_ && !sendFrame(nullptr)) failed_ = true;
    if (av_write_trailer(format_) < 0) failed_ = true;
    if (avio_closep(&format_->pb) < 0) failed_ = true;
    return !failed_;
}

} // namespace aul
