// One source of a mixer: converts the source's frames to the mixer's rate (libsoxr, delay-compensated)
// and channel layout (mono to both sides, more than two channels: the first two), applies the source's
// VOL and PAN (ramped, slides per frame) and adds the result into the mixer's float sum. Everything it
// needs while pulling is allocated when the source is added.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "graph/attributes.h"
#include "graph/channel.h"
#include "aul_resampler.h"

namespace aul {

// Per-frame gains of the source being mixed, room for a block; the mixer's, shared by its inputs,
// which are mixed one by one.
struct MixScratch {
    float *vol;
    float *pan;
};

class MixerInput {
public:
    // API thread, source's processing lock held: a converter pulls the source's first frames as it is
    // made. With `limited`, the mixer takes `limitFrames` of the source's frames and then counts the
    // source as ended. The source joins after `startFrames` of the mixer's frames.
    MixerInput(std::shared_ptr<Channel> source, uint32_t mixerRateHz, uint32_t mixerChans, bool limited,
               uint64_t limitFrames, uint64_t startFrames = 0);
    ~MixerInput();
    MixerInput(const MixerInput &) = delete;
    MixerInput &operator=(const MixerInput &) = delete;

    bool ok() const { return !resampler_ || resampler_->ok(); }
    // Mixer's processing lock held, before the input joins the mixer: `frames` of its wait have gone
    // by already (as much of it as there is).
    void shortenWait(uint64_t frames) { waitFrames_ -= std::min(waitFrames_, frames); }
    Channel &source() const { return *source_; }

    // Mixer's pulling thread, mixer's processing lock held (takes the source's): adds the source's next
    // `frames` frames at the mixer's rate, VOL and PAN applied, into `sum` (mixer channels per frame),
    // whose first `filledFrames` frames hold the sum of the sources before it and the rest nothing yet.
    // `pcm` (room for `frames` frames of the mixer) is scratch space the source may be pulled into.
    // With `passed`, the source's block may instead be handed over unchanged when mixing it alone would
    // give it back (unity gain, the mixer's rate and layout): then *passed is set, pointing into `pcm`,
    // or into `sum` for a float block. Returns how many frames the source really delivered.
    uint32_t mixInto(float *sum, uint32_t filledFrames, uint32_t frames, const MixScratch &scratch, int16_t *pcm,
                     BlockView *passed);

private:
    // mixInto once the source has joined.
    uint32_t mixJoined(float *sum, uint32_t filledFrames, uint32_t frames, const MixScratch &scratch, int16_t *pcm,
                       BlockView *passed);
    static uint32_t pullThunk(void *self, float *out, uint32_t frames);
    // Source's processing lock held: up to `frames` source frames (limit applied), into `pcm` or
    // (a mixer's float sum) the source's own buffer.
    BlockView pullRaw(int16_t *pcm, uint32_t frames);
    // Adds `block` (source frames at the mixer's rate) with this block's gains into the sum.
    void accumulate(const BlockView &block, uint32_t stride, bool average, float *sum, uint32_t filledFrames,
                    bool constant, const float *left, const float *right) const;
    // Source's processing lock held: up to `frames` source frames as float in the working layout (the
    // converter's input).
    uint32_t pullSource(float *out, uint32_t frames);
    bool exhaustedLocked() const;

    std::shared_ptr<Channel> source_;
    const uint32_t mixerRateHz_;
    const uint32_t mixerChans_;
    const uint32_t workChans_; // 1 when the source or the mixer is mono, else 2
    const bool limited_;
    uint64_t framesLeft_;
    uint64_t waitFrames_; // mixer frames still to pass before the source joins (pulling thread)
    std::unique_ptr<Resampler> resampler_;
    uint64_t silentTailFrames_ = 0; // converter input padded since the source ended
    std::vector<int16_t> pullBuffer_; // converted sources, and sources with more channels than the mixer
    std::vector<float> work_;
    GainState gains_;
};

} // namespace aul
