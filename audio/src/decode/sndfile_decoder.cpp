// libsndfile decoder: exact formats only, converted to int16 by sample_convert.
#include "decode/sndfile_decoder.h"

#include "decode/sample_convert.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>

namespace aul {

namespace {

constexpr uint32_t kScratchFrames = 4096;

// True for the (container, encoding) pairs whose samples libsndfile decodes losslessly and seeks exactly.
bool readsExactly(int format, bool *floatSource) {
    const int major = format & SF_FORMAT_TYPEMASK;
    const int sub = format & SF_FORMAT_SUBMASK;
    *floatSource = false;
    switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_W64:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_CAF:
    case SF_FORMAT_FLAC:
        switch (sub) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return true;
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            *floatSource = true;
            return true;
        default:
            return false;
        }
    default:
        // Not Ogg: libsndfile 1.2's Vorbis seek lands on the right frame with the wrong samples (no
        // overlap pre-roll), its Opus seek is a little off too, and a truncated Opus file reports a
        // length of SF_COUNT_MAX and lets seeks past its end spin; FFmpeg, whose seeks we make exact,
        // takes them.
        return false;
    }
}

// The descriptor stays ours (close_desc false) so that it is closed exactly once on every path.
SNDFILE *openAtStart(int fd, SF_INFO *info) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return nullptr;
    *info = SF_INFO{};
    SNDFILE *file = sf_open_fd(fd, SFM_READ, info, SF_FALSE);
    if (!file) return nullptr;
    // Raw float values, full scale 1.0; libsndfile's own float->short path scales by 32767, which would
    // not give back the int16 samples a float file was written from.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
    return file;
}

} // namespace

std::unique_ptr<SndfileDecoder> SndfileDecoder::open(int fd, bool prescan) {
    SF_INFO info{};
    SNDFILE *file = openAtStart(fd, &info);
    bool floatSource = false;
    // A count no 64-bit byte length can hold is no count at all.
    if (!file || info.samplerate <= 0 || info.channels <= 0 || info.frames < 0 ||
        static_cast<uint64_t>(info.frames) > maxLengthFrames(static_cast<uint32_t>(info.channels)) ||
        !readsExactly(info.format, &floatSource)) {
        if (file) sf_close(file);
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<SndfileDecoder> d(new SndfileDecoder(file, fd, static_cast<uint32_t>(info.samplerate),
                                                         static_cast<uint32_t>(info.channels),
                                                         static_cast<uint64_t>(info.frames), floatSource));
    // 16-bit samples are read as they are, straight into the caller's buffer: no conversion to make.
    d->int16Source_ = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    if (prescan && (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) {
        // Reading to the end settles the length on what really decodes; then back to frame 0.
        while (d->readFrames(nullptr, kScratchFrames) == kScratchFrames) {
        }
        if (!d->reopen()) return nullptr;
    }
    return d;
}

SndfileDecoder::SndfileDecoder(sf_private_tag *file, int fd, uint32_t rate, uint32_t channels, uint64_t frames,
                               bool floatSource)
    : file_(file), fd_(fd), rate_(rate), channels_(channels), lengthFrames_(frames), floatSource_(floatSource) {
    if (floatSource_) floatScratch_.resize(size_t{kScratchFrames} * channels_);
    else intScratch_.resize(size_t{kScratchFrames} * channels_);
}

SndfileDecoder::~SndfileDecoder() {
    if (file_) sf_close(file_);
    ::close(fd_);
}

bool SndfileDecoder::reopen() {
    if (file_) sf_close(file_);
    SF_INFO info{};
    file_ = openAtStart(fd_, &info);
    positionFrames_ = 0;
    return file_ != nullptr;
}

bool SndfileDecoder::decodeTo(uint64_t frame) {
    while (positionFrames_ < frame) {
        const auto want = static_cast<uint32_t>(std::min<uint64_t>(kScratchFrames, frame - positionFrames_));
        if (readFrames(nullptr, want) < want) return false;
    }
    return true;
}

bool SndfileDecoder::seekFrame(uint64_t frame) {
    if (frame > lengthFrames() || !file_) return false;
    if (sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) == static_cast<sf_count_t>(frame)) {
        positionFrames_ = frame;
        return true;
    }
    const uint64_t previous = positionFrames_;
    if (reopen() && decodeTo(frame)) return true;
    // The data end before `frame` (the length shrank on the way): back to where the caller believes
    // the stream is.
    if (reopen()) decodeTo(previous);
    return false;
}

uint32_t SndfileDecoder::read(int16_t *out, uint32_t frames) {
    const uint64_t left = lengthFrames() - std::min(lengthFrames(), positionFrames_);
    return readFrames(out, static_cast<uint32_t>(std::min<uint64_t>(frames, left)));
}

uint32_t SndfileDecoder::readFrames(int16_t *out, uint32_t wanted) {
    if (!file_) return 0;
    if (int16Source_ && out) {
        // The whole request at once: one read of the file, no conversion.
        const sf_count_t got = sf_readf_short(file_, out, wanted);
        const uint32_t gotFrames = got > 0 ? static_cast<uint32_t>(got) : 0;
        positionFrames_ += gotFrames;
        // Short of the header's count: a truncated file, see below.
        if (gotFrames < wanted) lengthFrames_.store(positionFrames_, std::memory_order_relaxed);
        return gotFrames;
    }
    uint32_t done = 0;
    while (done < wanted) {
        const uint32_t chunk = std::min(kScratchFrames, wanted - done);
        const sf_count_t got = floatSource_ ? sf_readf_float(file_, floatScratch_.data(), chunk)
                                            : sf_readf_int(file_, intScratch_.data(), chunk);
        const uint32_t gotFrames = got > 0 ? static_cast<uint32_t>(got) : 0;
        if (out) {
            int16_t *dst = out + size_t{done} * channels_;
            const size_t samples = size_t{gotFrames} * channels_;
            if (floatSource_)
                for (size_t i = 0; i < samples; ++i) dst[i] = sample_convert::fromFloat(floatScratch_[i]);
            else
                for (size_t i = 0; i < samples; ++i) dst[i] = sample_convert::fromInt32(intScratch_[i]);
        }
        done += gotFrames;
        positionFrames_ += gotFrames;
        if (gotFrames < chunk) {
            // The data end before the header's count (a truncated or damaged file): the length becomes
            // what the file really holds, so that length and delivered frames still agree.
            lengthFrames_.store(positionFrames_, std::memory_order_relaxed);
            break;
        }
    }
    return done;
}

} // namespace aul
