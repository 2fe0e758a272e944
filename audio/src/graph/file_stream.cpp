// File streams over the decoder interface; see file_stream.h.
#include "graph/file_stream.h"

#include "common/error.h"

namespace aul {

FileStream::FileStream(aul_handle handle, std::unique_ptr<Decoder> decoder, uint32_t flags)
    : Channel(handle, AUL_KIND_FILE, decoder->rate(), decoder->channels(), flags), decoder_(std::move(decoder)) {}

FileStream::~FileStream() = default;

bool FileStream::lengthFramesLocked(uint64_t *frames) {
    if (!decoder_) return fail(AUL_ERROR_HANDLE, false);
    *frames = decoder_->lengthFrames();
    return true;
}

bool FileStream::setPositionLocked(uint64_t frame) {
    if (!decoder_) return fail(AUL_ERROR_HANDLE, false);
    if (!decoder_->seekFrame(frame)) return fail(AUL_ERROR_POSITION, false);
    ended_ = false;
    setStoppedLocked(false);
    return true;
}

void FileStream::rewindLocked() {
    if (decoder_ && decoder_->seekFrame(0)) ended_ = false;
}

uint32_t FileStream::produce(int16_t *out, uint32_t frames) {
    if (!decoder_ || ended_) return 0;
    uint32_t done = 0;
    // The decoder returns fewer frames only at the end; asking again confirms it with 0, so the short
    // read and the end are reported in the same pull and the next one fails with "ended".
    while (done < frames) {
        const uint32_t n = decoder_->read(out + static_cast<size_t>(done) * chans(), frames - done);
        if (n == 0) {
            ended_ = true;
            break;
        }
        done += n;
    }
    return done;
}

void FileStream::releaseResourcesLocked() { decoder_.reset(); }

} // namespace aul
