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
#include "graph/resampler.h"

namespace aul {

class Channel;

// Per-frame gains of the source being mixed; shared by a mixer's inputs, which are mixed one by one.
struct MixScratch {
    std::vector<float> vol;
    std::vector<float> pan;
};

class MixerInput {
public:
    // API thread. With `limited`, the mixer takes `limitFrames` of the source's frames and then counts
    // the source as ended. The source joins after `startFrames` of the mixer's frames.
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
    // `frames` frames at the mixer's rate, VOL and PAN applied, into `sum` (mixer channels per frame).
    // Returns how many frames the source really delivered.
    uint32_t mixInto(float *sum, uint32_t frames, MixScratch &scratch);

private:
    // mixInto once the source has joined.
    uint32_t mixJoined(float *sum, uint32_t frames, MixScratch &scratch);
    static uint32_t pullThunk(void *self, float *out, uint32_t frames);
    // Source's processing lock held: up to `frames` source frames into pullBuffer_ (limit applied).
    uint32_t pullRaw(uint32_t frames);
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
    std::vector<int16_t> pullBuffer_;
    std::vector<float> work_;
    GainState gains_;
};

} // namespace aul
