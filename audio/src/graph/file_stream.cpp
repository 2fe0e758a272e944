// File streams over the decoder interface, with read-ahead; see file_stream.h.
#include "graph/file_stream.h"

#include <algorithm>

#include "common/error.h"
#include "common/realtime_thread.h"
#include "graph/counters.h"
#include "graph/disk_reader.h"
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
    // The decoder goes only under the processing lock (releaseResourcesLocked), and its length is an
    // atomic: no need to wait for the reader's decoding.
    if (!decoder_) return fail(AUL_ERROR_HANDLE, false);
    *frames = decoder_->lengthFrames();
    return true;
}

bool FileStream::reposition(uint64_t frame) {
    uint64_t stale = 0;
    {
        std::lock_guard lk(decoderMutex_);
        if (!decoder_) return fail(AUL_ERROR_HANDLE, false);
        // A refused seek leaves the decoder where it was, and the ring still holds what precedes it.
        if (!decoder_->seekFrame(frame)) return fail(AUL_ERROR_POSITION, false);
        stale = ring_.written();
        decoderEnded_.store(false, std::memory_order_release);
    }
    {
        std::lock_guard lk(processMutex());
        if (freedLocked()) return fail(AUL_ERROR_HANDLE, false);
        ring_.dropUntil(stale);
        ended_ = false;
        setStoppedLocked(false);
    }
    if (readAhead()) {
        std::lock_guard lk(decoderMutex_);
        fillLocked(ring_.capacityFrames());
    }
    return true;
}

void FileStream::fillLocked(uint32_t maxFrames) {
    while (maxFrames > 0 && decoder_ && !decoderEnded_.load(std::memory_order_relaxed)) {
        uint32_t contiguous = 0;
        int16_t *region = ring_.writeRegion(&contiguous);
        const uint32_t want = std::min(contiguous, maxFrames);
        if (want == 0) return;
        const uint32_t got = decoder_->read(region, want);
        ring_.commit(got);
        if (got == 0) decoderEnded_.store(true, std::memory_order_release);
        maxFrames -= got;
    }
}

void FileStream::setReadAhead(bool on) {
    if (on) {
        std::lock_guard lk(decoderMutex_);
        fillLocked(ring_.capacityFrames());
    }
    readAhead_.store(on, std::memory_order_release);
}

void FileStream::fillAhead() {
    if (!readAhead() || !refillDue()) return;
    std::unique_lock lk(decoderMutex_, std::try_to_lock);
    if (!lk.owns_lock()) return;
    // At least twice what the stream plays between two turns of the reader.
    fillLocked(std::max(kFillChunkFrames, static_cast<uint32_t>(uint64_t{rateHz()} * DiskReader::kPeriodMs * 2 / 1000)));
}

uint32_t FileStream::produce(int16_t *out, uint32_t frames) {
    if (ended_) return 0;
    uint32_t done = ring_.read(out, frames);
    if (onRealtimeThread()) {
        if (done == frames) return done;
        // Every frame the decoder gave was in the ring before it was marked ended, so after this
        // second look a short ring means the end.
        const bool drained = decoderEnded_.load(std::memory_order_acquire);
        done += ring_.read(out + static_cast<size_t>(done) * chans(), frames - done);
        if (done == frames) return done;
        if (drained) {
            ended_ = true;
            return done;
        }
        // The reader is behind: this block goes on in silence rather than waiting for the file.
        std::fill(out + static_cast<size_t>(done) * chans(), out + static_cast<size_t>(frames) * chans(), int16_t{0});
        counters().readAheadMisses.fetch_add(1, std::memory_order_relaxed);
        return frames;
    }
    // An ordinary thread pulling faster than the reader (or a stream not reading ahead): take what the
    // reader added meanwhile, then decode here with the reader kept out. The decoder fills the whole
    // ring rather than the pull's few hundred frames, so that small pulls do not each cost a read of
    // the file (a 16-bit file is then one read straight into the ring); the ring is empty whenever it
    // is filled, so its order is the file's.
    //
    // A stream that reads ahead is topped up here as the reader would: such a pull is the start of play
    // filling the playback buffer, which may take all the ring holds (a buffer as long as the ring),
    // and the update thread's first pull may come before the reader's next turn.
    if (done == frames && !(readAhead() && refillDue())) return done;
    std::lock_guard lk(decoderMutex_);
    for (;;) {
        done += ring_.read(out + static_cast<size_t>(done) * chans(), frames - done);
        if (done == frames || !decoder_ || decoderEnded_.load(std::memory_order_relaxed)) break;
        // The decoder returns fewer frames only at the end; asking again confirms it with 0 (fillLocked
        // then marks the end), so the short read and the end are reported in the same pull.
        fillLocked(ring_.capacityFrames());
    }
    if (done < frames) ended_ = true;
    else if (readAhead()) fillLocked(ring_.capacityFrames());
    return done;
}

void FileStream::releaseResourcesLocked() {
    readAhead_.store(false, std::memory_order_release);
    std::lock_guard lk(decoderMutex_);
    decoder_.reset();
}

} // namespace aul
