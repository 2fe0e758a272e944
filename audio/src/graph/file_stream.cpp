// File streams over the decoder interface, with read-ahead; see file_stream.h.
#include "graph/file_stream.h"

#include <algorithm>

#include "common/error.h"
#include "graph/graph_limits.h"

namespace aul {

namespace {
// Half a second ahead, and never less than two of the largest blocks a puller takes at once.
uint32_t ringFrames(uint32_t rateHz) { return std::max(rateHz / 2, 2 * kMaxBlockFrames); }
// How much one turn of the reader decodes before letting a waiting puller in.
constexpr uint32_t kFillChunkFrames = 4096;
} // namespace

FileStream::FileStream(aul_handle handle, std::unique_ptr<Decoder> decoder, uint32_t flags)
    : Channel(handle, AUL_KIND_FILE, decoder->rate(), decoder->channels(), flags), decoder_(std::move(decoder)),
      ring_(ringFrames(rateHz()), chans()) {}

FileStream::~FileStream() = default;

bool FileStream::lengthFramesLocked(uint64_t *frames) {
    std::lock_guard lk(decoderMutex_);
    if (!decoder_) return fail(AUL_ERROR_HANDLE, false);
    *frames = decoder_->lengthFrames();
    return true;
}

bool FileStream::setPositionLocked(uint64_t frame) {
    std::lock_guard lk(decoderMutex_);
    if (!decoder_) return fail(AUL_ERROR_HANDLE, false);
    // A refused seek leaves the decoder where it was, and the ring still holds what precedes it.
    if (!decoder_->seekFrame(frame)) return fail(AUL_ERROR_POSITION, false);
    ring_.clear();
    decoderEnded_ = false;
    ended_ = false;
    setStoppedLocked(false);
    return true;
}

void FileStream::rewindLocked() {
    std::lock_guard lk(decoderMutex_);
    if (!decoder_ || !decoder_->seekFrame(0)) return;
    ring_.clear();
    decoderEnded_ = false;
    ended_ = false;
}

void FileStream::fillLocked(uint32_t maxFrames) {
    while (maxFrames > 0 && decoder_ && !decoderEnded_) {
        uint32_t contiguous = 0;
        int16_t *region = ring_.writeRegion(&contiguous);
        const uint32_t want = std::min(contiguous, maxFrames);
        if (want == 0) return;
        const uint32_t got = decoder_->read(region, want);
        ring_.commit(got);
        if (got == 0) decoderEnded_ = true;
        maxFrames -= got;
    }
}

void FileStream::setReadAhead(bool on) {
    if (on) {
        std::lock_guard lk(decoderMutex_);
        fillLocked(kFillChunkFrames);
    }
    readAhead_.store(on, std::memory_order_release);
}

void FileStream::fillAhead() {
    if (!readAhead() || ring_.freeFrames() < ring_.capacityFrames() / 4) return;
    std::unique_lock lk(decoderMutex_, std::try_to_lock);
    if (!lk.owns_lock()) return;
    fillLocked(kFillChunkFrames);
}

uint32_t FileStream::produce(int16_t *out, uint32_t frames) {
    if (ended_) return 0;
    uint32_t done = ring_.read(out, frames);
    if (done < frames) {
        // The reader is behind (or not reading ahead): take what it added meanwhile, then decode the
        // rest here with the reader kept out.
        std::lock_guard lk(decoderMutex_);
        done += ring_.read(out + static_cast<size_t>(done) * chans(), frames - done);
        while (done < frames && decoder_ && !decoderEnded_) {
            // The decoder returns fewer frames only at the end; asking again confirms it with 0, so
            // the short read and the end are reported in the same pull.
            const uint32_t n = decoder_->read(out + static_cast<size_t>(done) * chans(), frames - done);
            if (n == 0) decoderEnded_ = true;
            done += n;
        }
        if (done < frames) ended_ = true;
    }
    return done;
}

void FileStream::releaseResourcesLocked() {
    readAhead_.store(false, std::memory_order_release);
    std::lock_guard lk(decoderMutex_);
    decoder_.reset();
}

} // namespace aul
