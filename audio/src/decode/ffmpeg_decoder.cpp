// FFmpeg decoder: frame counting, seek index, pre-roll seeks and conversion to int16.
#include "decode/ffmpeg_decoder.h"

#include "aul.h"
#include "decode/ffmpeg_input.h"
#include "decode/sample_convert.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace aul {

namespace {

// Consecutive decoding errors after which a file is taken to end there (a decoder that keeps failing
// on the same data must not spin); the same limit applies on every pass, so the end stays the same.
constexpr int kMaxDecodeErrors = 100;

int64_t timestampOf(const AVPacket *packet) {
    if (packet->pts != AV_NOPTS_VALUE) return packet->pts;
    if (packet->dts != AV_NOPTS_VALUE) return packet->dts;
    return INT64_MIN;
}

// One source channel per output channel: the frame's own channels in order; should a stream change its
// channel count midway (concatenated MP3s), the last source channel fills the rest and extras are dropped.
// The common layouts (samples already in our order, or two planes into stereo) get loops of their own
// that the compiler can vectorise.
template <typename T, typename Convert>
void convertSamples(const AVFrame *frame, bool planar, int offset, uint32_t frames, int16_t *out,
                    uint32_t outChannels, Convert convert) {
    using namespace sample_convert;
    const int sourceChannels = frame->ch_layout.nb_channels;
    const size_t n = frames;
    if (!planar && sourceChannels == static_cast<int>(outChannels)) {
        const T *base = reinterpret_cast<const T *>(frame->extended_data[0]) + static_cast<size_t>(offset) * outChannels;
        convertRun(base, out, n * outChannels, convert);
        return;
    }
    if (planar && outChannels == 2 && sourceChannels >= 2) {
        const T *left = reinterpret_cast<const T *>(frame->extended_data[0]) + offset;
        const T *right = reinterpret_cast<const T *>(frame->extended_data[1]) + offset;
        convertPlanarStereo(left, right, out, n, convert);
        return;
    }
    if (planar && outChannels == 1) {
        convertRun(reinterpret_cast<const T *>(frame->extended_data[0]) + offset, out, n, convert);
        return;
    }
    for (uint32_t c = 0; c < outChannels; ++c) {
        const int sc = std::min<int>(static_cast<int>(c), sourceChannels - 1);
        const T *base;
        size_t stride;
        if (planar) {
            base = reinterpret_cast<const T *>(frame->extended_data[sc]) + offset;
            stride = 1;
        } else {
            base = reinterpret_cast<const T *>(frame->extended_data[0]) + static_cast<size_t>(offset) * sourceChannels + sc;
            stride = static_cast<size_t>(sourceChannels);
        }
        convertStrided(base, stride, out + c, outChannels, n, convert);
    }
}

} // namespace

FfmpegDecoder::FfmpegDecoder(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

FfmpegDecoder::~FfmpegDecoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    input_.reset();
    ::close(fd_);
}

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::open(int fd, const std::string &name, bool prescan, int *error) {
    std::unique_ptr<FfmpegDecoder> d(new FfmpegDecoder(fd, name));
    d->packet_ = av_packet_alloc();
    d->frame_ = av_frame_alloc();
    if (!d->packet_ || !d->frame_) {
        *error = AUL_ERROR_MEM;
        return nullptr;
    }
    if (const int err = d->restart(); err != AUL_OK) {
        *error = err;
        return nullptr;
    }
    // The format is taken from the first decoded frame rather than the container: some decoders (HE-AAC)
    // only know their real rate once they decode, and a file with no decodable frame is no audio file.
    if (!d->decodeNextFrame() || d->frame_->sample_rate <= 0 || d->frame_->ch_layout.nb_channels <= 0) {
        *error = AUL_ERROR_FILEFORM;
        return nullptr;
    }
    d->rate_ = static_cast<uint32_t>(d->frame_->sample_rate);
    d->channels_ = static_cast<uint32_t>(d->frame_->ch_layout.nb_channels);

    if (prescan) {
        // No container's duration is trusted to match the decoded frames (encoder delay and padding,
        // VBR headers that lie), so the prescan is one pass that counts them.
        d->skipTo(UINT64_MAX);
        if (const int err = d->restart(); err != AUL_OK) {
            *error = err;
            return nullptr;
        }
    } else {
        const AVStream *st = d->input_->stream();
        int64_t estimate = 0;
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            estimate = av_rescale_q(st->duration, st->time_base, AVRational{1, static_cast<int>(d->rate_)});
        else if (d->input_->format()->duration > 0)
            estimate = av_rescale(d->input_->format()->duration, d->rate_, AV_TIME_BASE);
        // A damaged header's duration may be anything; the estimate stays one whose byte length fits.
        d->lengthFrames_.store(std::min(static_cast<uint64_t>(std::max<int64_t>(estimate, 0)), maxLengthFrames(d->channels_)),
                               std::memory_order_relaxed);
    }
    *error = AUL_OK;
    return d;
}

int FfmpegDecoder::restart() {
    av_frame_unref(frame_);
    input_.reset();
    auto input = std::make_unique<FfmpegInput>();
    if (const int err = input->open(fd_, name_); err != AUL_OK) {
        broken_ = true;
        return err;
    }
    input_ = std::move(input);
    positionFrames_ = 0;
    nextPacketIndex_ = 0;
    framesDecoded_ = 0;
    pendingOffset_ = pendingFrames_ = 0;
    inputEnded_ = ended_ = false;
    return AUL_OK;
}

bool FfmpegDecoder::decodeNextFrame() {
    if (ended_ || !input_) return false;
    AVCodecContext *codec = input_->codec();
    int errors = 0;
    for (;;) {
        const int ret = avcodec_receive_frame(codec, frame_);
        if (ret == 0) {
            if (frame_->nb_samples <= 0) continue;
            pendingOffset_ = 0;
            pendingFrames_ = frame_->nb_samples;
            framesDecoded_ += static_cast<uint64_t>(frame_->nb_samples);
            return true;
        }
        if (ret == AVERROR(EAGAIN) && !inputEnded_) {
            if (!input_->readPacket(packet_)) {
                inputEnded_ = true;
                avcodec_send_packet(codec, nullptr); // drain what the decoder still holds
                continue;
            }
            index_.offer(nextPacketIndex_, framesDecoded_, timestampOf(packet_), packet_->pos);
            ++nextPacketIndex_;
            // A packet the decoder refuses is dropped; it is refused the same way on every pass.
            avcodec_send_packet(codec, packet_);
            av_packet_unref(packet_);
            continue;
        }
        if (ret == AVERROR_EOF || ret == AVERROR(EAGAIN) || ++errors > kMaxDecodeErrors) {
            ended_ = true;
            pendingOffset_ = pendingFrames_ = 0;
            return false;
        }
    }
}

void FfmpegDecoder::noteEnd() {
    lengthFrames_.store(positionFrames_, std::memory_order_relaxed);
    lengthExact_ = true;
}

bool FfmpegDecoder::skipTo(uint64_t frame) {
    while (positionFrames_ < frame) {
        if (pendingOffset_ == pendingFrames_) {
            if (!decodeNextFrame()) {
                noteEnd();
                return false;
            }
            continue;
        }
        const auto take = static_cast<int>(
            std::min<uint64_t>(static_cast<uint64_t>(pendingFrames_ - pendingOffset_), frame - positionFrames_));
        pendingOffset_ += take;
        positionFrames_ += static_cast<uint64_t>(take);
    }
    return true;
}

bool FfmpegDecoder::seekToPoint(const SeekPoint &start, const SeekPoint &target) {
    AVCodecContext *codec = input_->codec();
    avcodec_flush_buffers(codec);
    av_frame_unref(frame_);
    pendingOffset_ = pendingFrames_ = 0;
    inputEnded_ = ended_ = false;
    if (av_seek_frame(input_->format(), input_->streamIndex(), start.timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return false;

    const uint64_t latestLanding = target.packetIndex - kPrerollPackets;
    // A demuxer may land a little before the point asked for; beyond this it has lost us.
    const uint64_t maxUnrecognised = target.packetIndex - start.packetIndex + 4 * SeekIndex::kPacketsPerPoint;
    bool recognised = false;
    uint64_t unrecognised = 0;
    while (!(recognised && nextPacketIndex_ == target.packetIndex)) {
        if (!input_->readPacket(packet_)) return false;
        if (!recognised) {
            const int64_t ts = timestampOf(packet_);
            const SeekPoint *p = ts == INT64_MIN ? nullptr : index_.find(ts, packet_->pos);
            if (p && p->packetIndex <= latestLanding) {
                recognised = true;
                nextPacketIndex_ = p->packetIndex;
            } else if (p || ++unrecognised > maxUnrecognised ||
                       (index_.timestampsOrdered() && ts != INT64_MIN && ts > target.timestamp)) {
                av_packet_unref(packet_); // landed too late for a full pre-roll, or lost
                return false;
            }
        }
        avcodec_send_packet(codec, packet_);
        av_packet_unref(packet_);
        if (recognised) ++nextPacketIndex_;
        // The pre-roll's output is thrown away; it is not yet the output of a pass from the start.
        for (int errors = 0;;) {
            const int ret = avcodec_receive_frame(codec, frame_);
            if (ret == AVERROR(EAGAIN)) break;
            if (ret == AVERROR_EOF || (ret < 0 && ++errors > kMaxDecodeErrors)) return false;
        }
    }
    av_frame_unref(frame_);
    framesDecoded_ = target.framesBefore;
    positionFrames_ = target.framesBefore;
    return true;
}

bool FfmpegDecoder::seekExact(uint64_t frame) {
    // Near ahead: decoding on is exact and cheaper than a pre-roll.
    if (frame >= positionFrames_ && frame - positionFrames_ <= rate_) return skipTo(frame);

    bool placed = false;
    if (const SeekPoint *target = index_.pointFor(frame)) {
        // Each retry starts further back (1, 2, 4 points more) in case the demuxer lands late.
        for (unsigned attempt = 0; attempt < 4 && !placed; ++attempt) {
            const SeekPoint *start = index_.startBefore(*target, kPrerollPackets, (1u << attempt) - 1);
            if (!start) break;
            placed = seekToPoint(*start, *target);
        }
    }
    if (!placed && restart() != AUL_OK) return false;
    return skipTo(frame);
}

bool FfmpegDecoder::seekFrame(uint64_t frame) {
    if (broken_) return false;
    if (lengthExact_ && frame > lengthFrames()) return false;
    const uint64_t previous = positionFrames_;
    if (seekExact(frame)) return true;
    // The file ended before `frame` (its length was only an estimate until now): back to where we were.
    if (!broken_) seekExact(previous);
    return false;
}

void FfmpegDecoder::convertPending(int16_t *out, uint32_t frames) const {
    using namespace sample_convert;
    auto format = static_cast<AVSampleFormat>(frame_->format);
    if (frame_->ch_layout.nb_channels <= 0) format = AV_SAMPLE_FMT_NONE; // nothing to read from: silence
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int offset = pendingOffset_;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        convertSamples<uint8_t>(frame_, planar, offset, frames, out, channels_,
                                [](uint8_t v) { return static_cast<int16_t>((static_cast<int>(v) - 128) * 256); });
        break;
    case AV_SAMPLE_FMT_S16:
        convertSamples<int16_t>(frame_, planar, offset, frames, out, channels_, [](int16_t v) { return v; });
        break;
    case AV_SAMPLE_FMT_S32:
        convertSamples<int32_t>(frame_, planar, offset, frames, out, channels_, fromInt32);
        break;
    case AV_SAMPLE_FMT_S64:
        convertSamples<int64_t>(frame_, planar, offset, frames, out, channels_,
                                [](int64_t v) { return fromInt32(static_cast<int32_t>(v >> 32)); });
        break;
    case AV_SAMPLE_FMT_FLT:
        convertSamples<float>(frame_, planar, offset, frames, out, channels_, fromFloat);
        break;
    case AV_SAMPLE_FMT_DBL:
        convertSamples<double>(frame_, planar, offset, frames, out, channels_, fromDouble);
        break;
    default:
        std::fill_n(out, size_t{frames} * channels_, int16_t{0});
        break;
    }
}

uint32_t FfmpegDecoder::read(int16_t *out, uint32_t frames) {
    if (broken_) return 0;
    uint64_t limit = frames;
    if (lengthExact_) limit = std::min(limit, lengthFrames() - std::min(lengthFrames(), positionFrames_));
    uint32_t done = 0;
    while (done < limit) {
        if (pendingOffset_ == pendingFrames_) {
            if (!decodeNextFrame()) {
                noteEnd();
                break;
            }
            continue;
        }
        const auto take = static_cast<uint32_t>(
            std::min<uint64_t>(static_cast<uint64_t>(pendingFrames_ - pendingOffset_), limit - done));
        convertPending(out + size_t{done} * channels_, take);
        pendingOffset_ += static_cast<int>(take);
        positionFrames_ += take;
        done += take;
    }
    // Without a prescan the length is an estimate; it never stays below what has been read.
    if (!lengthExact_ && positionFrames_ > lengthFrames())
        lengthFrames_.store(positionFrames_, std::memory_order_relaxed);
    return done;
}

} // namespace aul
