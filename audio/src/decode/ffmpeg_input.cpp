// FFmpeg input: custom I/O, demuxer and decoder contexts of one audio stream.
#include "decode/ffmpeg_input.h"

#include "aul.h"
#include "common/ffmpeg_library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace aul {

namespace {

constexpr int kIoBufferBytes = 64 * 1024;

// FFmpeg's only global setting we touch: its log level, once. Damaged files would otherwise print a line
// per bad frame to the program's stderr.
void initFfmpegOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    });
}

int refuseNestedOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **) {
    return AVERROR(EPERM);
}

} // namespace

FfmpegInput::~FfmpegInput() {
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

AVStream *FfmpegInput::stream() const { return format_->streams[streamIndex_]; }

int FfmpegInput::readCallback(void *opaque, uint8_t *buffer, int size) {
    auto *self = static_cast<FfmpegInput *>(opaque);
    for (;;) {
        const ssize_t n = ::pread(self->fd_, buffer, static_cast<size_t>(size), self->offset_);
        if (n > 0) {
            self->offset_ += n;
            return static_cast<int>(n);
        }
        if (n == 0) return AVERROR_EOF;
        if (errno != EINTR) return AVERROR(errno);
    }
}

int64_t FfmpegInput::seekCallback(void *opaque, int64_t offset, int whence) {
    auto *self = static_cast<FfmpegInput *>(opaque);
    if (whence & AVSEEK_SIZE) return self->size_;
    int64_t target;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = self->offset_ + offset; break;
    case SEEK_END: target = self->size_ + offset; break;
    default: return AVERROR(EINVAL);
    }
    if (target < 0) return AVERROR(EINVAL);
    self->offset_ = target;
    return target;
}

int FfmpegInput::open(int fd, const std::string &name) {
    // Without FFmpeg's libraries no file of the formats it reads opens.
    if (!ffmpegAvailable()) return AUL_ERROR_FILEFORM;
    initFfmpegOnce();
    fd_ = fd;
    offset_ = 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return AUL_ERROR_FILEOPEN;
    size_ = st.st_size;

    auto *buffer = static_cast<uint8_t *>(av_malloc(kIoBufferBytes));
    if (!buffer) return AUL_ERROR_MEM;
    io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &FfmpegInput::readCallback, nullptr,
                             &FfmpegInput::seekCallback);
    if (!io_) {
        av_free(buffer);
        return AUL_ERROR_MEM;
    }
    format_ = avformat_alloc_context();
    if (!format_) return AUL_ERROR_MEM;
    format_->pb = io_;
    format_->io_open = &refuseNestedOpen;
    // On failure avformat_open_input frees the context (not our custom I/O).
    if (avformat_open_input(&format_, name.c_str(), nullptr, nullptr) < 0) return AUL_ERROR_FILEFORM;
    if (avformat_find_stream_info(format_, nullptr) < 0) return AUL_ERROR_FILEFORM;

    const AVCodec *decoder = nullptr;
    streamIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex_ < 0 || !decoder) return AUL_ERROR_FILEFORM;
    // Cover pictures and other streams are not even read into packets.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex_) format_->streams[i]->discard = AVDISCARD_ALL;

    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_) return AUL_ERROR_MEM;
    if (avcodec_parameters_to_context(codec_, stream()->codecpar) < 0) return AUL_ERROR_FILEFORM;
    // The decoder trims encoder delay and padding from the skip-samples side data; it needs the packet
    // time base to keep its timestamps right while doing so.
    codec_->pkt_timebase = stream()->time_base;
    // One thread: the decoder's output must be the same on every pass, and a stream decodes on the
    // thread that pulls it.
    codec_->thread_count = 1;
    if (avcodec_open2(codec_, decoder, nullptr) < 0) return AUL_ERROR_FILEFORM;
    return AUL_OK;
}

bool FfmpegInput::readPacket(AVPacket *packet) {
    for (;;) {
        if (av_read_frame(format_, packet) < 0) return false;
        if (packet->stream_index == streamIndex_) return true;
        av_packet_unref(packet);
    }
}

} // namespace aul
