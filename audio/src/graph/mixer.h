// A mixer: a channel whose data are the sum of its sources, at its own rate and channel count. Pulling
// it pulls every source (under the mixer's processing lock, each source under its own), sums in float,
// rounds and clips to int16; then its own chain and sinks run like any channel's. A non-stop mixer
// always returns full blocks, silence included; ended or stopped sources stay attached and contribute
// silence until they are removed or freed.
//
// What stays the same however a block is computed is the int16 block every stage would have produced.
// Two shortcuts keep to that: a mixer that nobody observes between stages (no chain, no sinks) hands
// its consumer the rounded and clipped sum as float rather than converting it to int16 and back, and a
// mixer with one source at its own rate and layout, taken at unity gain, hands that source's block on
// untouched, since summing it alone would give it back sample for sample.
#pragma once

#include <memory>
#include <vector>

#include "graph/channel.h"
#include "graph/mixer_clock.h"
#include "graph/mixer_input.h"

namespace aul {

class Mixer final : public Channel {
public:
    Mixer(aul_handle handle, uint32_t rateHz, uint32_t chans, uint32_t flags);
    ~Mixer() override;

    bool nonstop() const { return (flags() & AUL_MIXER_NONSTOP) != 0; }

    // Structure lock held: the current inputs, readable without the processing lock because only
    // holders of the structure lock change them.
    const std::vector<std::shared_ptr<MixerInput>> &inputs() const { return inputs_; }
    // Structure and processing locks held: installs a new input list; the old one comes back to be
    // destroyed outside the processing lock.
    void swapInputsLocked(std::vector<std::shared_ptr<MixerInput>> &other) noexcept { inputs_.swap(other); }

    BlockView pullViewLocked(int16_t *pcm, uint32_t frames) override;
    // Any thread: where the output stands (aul_mixer_get_clock).
    const MixerClock &clock() const { return clock_; }

protected:
    uint32_t produce(int16_t *out, uint32_t frames) override;
    bool sourceEndedLocked() const override { return false; }

private:
    // Processing lock held: the next block, in `pcm` (room for `frames` frames, also the sources'
    // scratch space) or in sum_ as rounded floats; with `toPcm`, always in `pcm`.
    BlockView mixLocked(int16_t *pcm, uint32_t frames, bool toPcm);

    std::vector<std::shared_ptr<MixerInput>> inputs_;
    std::vector<float> sum_;
    MixScratch scratch_;
    MixerClock clock_;
};

} // namespace aul
