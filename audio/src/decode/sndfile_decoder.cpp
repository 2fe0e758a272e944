// libsndfile decoder: exact formats only, converted to int16 by sample_convert.
#include "decode/sndfile_decoder.h"

#include "decode/sample_convert.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>

namespace aul {

namespace {

constexpr uint32_t kScratchFrames = 4096;

// True for the (container, encoding) pairs whose frame count libsndfile knows exactly and whose samples
// it decodes losslessly or, for Opus, with an exact pre-skip and a pre-rolled seek.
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
    case SF_FORMAT_OGG:
        // Not Vorbis: libsndfile 1.2's Vorbis seek lands on the right frame with the wrong samples (no
        // overlap pre-roll), so Vorbis is left to FFmpeg, whose seeks we make exact.
        *floatSource = true;
        return sub == SF_FORMAT_OPUS;
    default:
        return false;
    }
}

} // namespace

std::unique_ptr<SndfileDecoder> SndfileDecoder::open(int fd) {
    SF_INFO info{};
    // The descriptor stays ours (close_desc false) so that it is closed exactly once on every path.
    SNDFILE *file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    bool floatSource = false;
    if (!file || info.samplerate <= 0 || info.channels <= 0 || info.frames < 0 ||
        !readsExactly(info.format, &floatSource)) {
        if (file) sf_close(file);
        ::close(fd);
        return nullptr;
    }
    // Raw float values, full scale 1.0; libsndfile's own float->short path scales by 32767, which would
    // not give back the int16 samples a float file was written from.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
    return std::unique_ptr<SndfileDecoder>(new SndfileDecoder(file, fd, static_cast<uint32_t>(info.samplerate),
                                                              static_cast<uint32_t>(info.channels),
                                                              static_cast<uint64_t>(info.frames), floatSource));
}

SndfileDecoder::SndfileDecoder(sf_private_tag *file, int fd, uint32_t rate, uint32_t channels, uint64_t frames,
                               bool floatSource)
    : file_(file), fd_(fd), rate_(rate), channels_(channels), lengthFrames_(frames), floatSource_(floatSource) {
    if (floatSource_) floatScratch_.resize(size_t{kScratchFrames} * channels_);
    else intScratch_.resize(size_t{kScratchFrames} * channels_);
}

SndfileDecoder::~SndfileDecoder() {
    sf_close(file_);
    ::close(fd_);
}

bool SndfileDecoder::seekFrame(uint64_t frame) {
    if (frame > lengthFrames()) return false;
    if (sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) < 0) {
        // Put the file back where the caller believes it is.
        sf_seek(file_, static_cast<sf_count_t>(positionFrames_), SEEK_SET);
        return false;
    }
    positionFrames_ = frame;
    return true;
}

uint32_t SndfileDecoder::read(int16_t *out, uint32_t frames) {
    const uint64_t left = lengthFrames() - std::min(lengthFrames(), positionFrames_);
    const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(frames, left));
    uint32_t done = 0;
    while (done < wanted) {
        const uint32_t chunk = std::min(kScratchFrames, wanted - done);
        int16_t *dst = out + size_t{done} * channels_;
        const sf_count_t got = floatSource_ ? sf_readf_float(file_, floatScratch_.data(), chunk)
                                            : sf_readf_int(file_, intScratch_.data(), chunk);
        const uint32_t gotFrames = got > 0 ? static_cast<uint32_t>(got) : 0;
        const size_t samples = size_t{gotFrames} * channels_;
        if (floatSource_)
            for (size_t i = 0; i < samples; ++i) dst[i] = sample_convert::fromFloat(floatScratch_[i]);
        else
            for (size_t i = 0; i < samples; ++i) dst[i] = sample_convert::fromInt32(intScratch_[i]);
        done += gotFrames;
        positionFrames_ += gotFrames;
        if (gotFrames < chunk) {
            // The data end before the header's count (a truncated recording): the length becomes what
            // the file really holds, so that length and delivered frames still agree.
            lengthFrames_.store(positionFrames_, std::memory_order_relaxed);
            break;
        }
    }
    return done;
}

} // namespace aul
