// Rate conversion in pull mode (libsoxr, high quality): the caller asks for an exact number of output
// frames and the resampler pulls as much input as it needs through a callback. libsoxr removes its
// own filter delay, so the first output frame lines up with the first input frame, and the ratio is
// exact, so nothing drifts however long a source plays.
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

    bool ok() const { return soxr_ != nullptr; }
    uint32_t chans() const { return chans_; }

    // Pulling thread: exactly `frames` output frames into `out` (interleaved float).
    void output(float *out, uint32_t frames);

private:
    static size_t inputThunk(void *self, const void **data, size_t requested);
    // libsoxr grows its buffers during its first outputs. Feeding it a stretch of silence whose length
    // is a whole number of rate-ratio periods, and throwing away exactly the output that silence maps
    // to, makes it allocate now and leaves it exactly where it would be before the first real frame
    // (its history is silence either way). The last of that output needs the filter's look-ahead: the
    // first real frames, pulled here, which stay in libsoxr until their turn.
    void prime();

    soxr *soxr_ = nullptr;
    uint32_t chans_;
    uint32_t maxInputFrames_;
    PullFn pull_;
    void *context_;
    std::vector<float> input_;
    uint64_t primingFramesLeft_ = 0;
    double inRateHz_;
    double outRateHz_;
};

} // namespace aul
