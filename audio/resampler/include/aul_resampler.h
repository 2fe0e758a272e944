// Rate conversion in pull mode (libsoxr, high quality): the caller asks for an exact number of output
// frames and the resampler pulls as much input as it needs through a callback. libsoxr removes its
// own filter delay, so the first output frame lines up with the first input frame, and the ratio is
// exact, so nothing drifts however long a source plays.
//
// libsoxr grows its internal queues with realloc whenever one does not fit, and whether it fits depends
// on where the queue's read position has drifted to, which depends on every output length asked of it
// so far. Asked for outputs of whatever length the graph's blocks have, a new converter would meet a
// state it has not met before long after any priming (measured: 4 in 9 runs of restarts and seeks of a
// 96 kHz stream). So libsoxr is only ever asked for blocks of one fixed length, kChunkFrames, cut to
// the caller's lengths here; its states then run through one fixed sequence that no longer allocates
// after its first hundred blocks or so, and the priming runs through those on the creating thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct soxr;

namespace aul {

class Resampler {
public:
    // Fills `out` (interleaved float, `chans` per frame) with up to `frames` input frames and returns
    // how many it wrote. Anything short of `frames` is padded with silence by the resampler, so a
    // source that stalls or ends keeps the conversion in step instead of ending it.
    using PullFn = uint32_t (*)(void *context, float *out, uint32_t frames);

    // Allocates everything, including what libsoxr would otherwise allocate on its first outputs (see
    // prime(), which already pulls); call on an API thread, as a pulling thread would. ok() is false
    // when libsoxr refuses the rates.
    Resampler(double inRateHz, double outRateHz, uint32_t chans, uint32_t maxInputFrames, PullFn pull, void *context);
    ~Resampler();
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    // The one output length libsoxr is asked for.
    static constexpr uint32_t kChunkFrames = 1024;
    // How many of those the priming asks for at least. Measured with libsoxr 0.1.3 at high quality,
    // mono and stereo, from every source rate of 8 to 192 kHz to 44.1, 48 and 96 kHz: the last
    // allocation came at the 100th block (8 kHz into 44.1 kHz), none in the 200,000 blocks after it.
    static constexpr uint32_t kPrimingChunks = 160;

    bool ok() const { return soxr_ != nullptr; }
    uint32_t chans() const { return chans_; }

    // Pulling thread: exactly `frames` output frames into `out` (interleaved float). The source is
    // pulled up to one chunk further ahead than the frames asked for.
    void output(float *out, uint32_t frames);

private:
    static size_t inputThunk(void *self, const void **data, size_t requested);
    // libsoxr grows its buffers during its first outputs. Feeding it a stretch of silence whose length
    // is a whole number of rate-ratio periods, and throwing away exactly the output that silence maps
    // to, makes it allocate now and leaves it exactly where it would be before the first real frame
    // (its history is silence either way). The last of that output needs the filter's look-ahead: the
    // first real frames, pulled here, which stay in libsoxr (or in the chunk kept) until their turn.
    void prime();
    // One chunk of kChunkFrames from libsoxr into `out`.
    void outputChunk(float *out);

    soxr *soxr_ = nullptr;
    uint32_t chans_;
    uint32_t maxInputFrames_;
    PullFn pull_;
    void *context_;
    std::vector<float> input_;
    std::vector<float> chunk_;   // the last chunk, of which the first chunkUsed_ frames have been handed out
    uint32_t chunkUsed_ = kChunkFrames;
    uint64_t primingFramesLeft_ = 0;
    double inRateHz_;
    double outRateHz_;
};

} // namespace aul
