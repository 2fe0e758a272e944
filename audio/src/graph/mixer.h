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
//
// Its working buffers (the float sum, and the per-frame gains of the source being mixed) hold one
// block of the update period in use, not the longest block the graph allows: with several mixers per
// channel, that would be most of what a project's mixers cost. They grow when the update period grows
// (aul_set_config, on the calling thread), and before an ordinary thread pulls a longer block (an
// offline pull grows the mixer it pulls and every mixer below it first). They are never allocated or
// freed under the processing lock: a real-time thread that pulls a mixer fed into another would wait
// for the allocator otherwise. A mixer that feeds another at its rate holds at least as many frames as
// its consumer (it is grown to that when it is added, and with it afterwards), and one that feeds a
// consumer at another rate holds the longest block, which the converter asks for: so a mixer that
// holds a block holds it all the way down, and a pull it fits needs no look below. Whoever asks for
// more than they hold (a period that grew after the mixer read it) gets the block mixed in pieces of
// what they hold, to the same samples.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "graph/channel.h"
#include "graph/graph_limits.h"
#include "graph/mixer_clock.h"
#include "graph/mixer_input.h"

namespace aul {

class Mixer final : public Channel {
public:
    // `blockFrames`: the frames its buffers hold at first (one update period at its rate).
    Mixer(aul_handle handle, uint32_t rateHz, uint32_t chans, uint32_t flags, uint32_t blockFrames = kMaxBlockFrames);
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
    // API thread, no processing lock held: makes the working buffers hold at least `frames` frames
    // (allocated before the processing lock is taken, swapped in under it, the old ones freed after).
    void reserveBlockFrames(uint32_t frames);
    // API thread, structure lock held, no processing lock: reserveBlockFrames for this mixer and every
    // mixer it pulls at its own rate, however deep, as a pull of `frames` needs them. (A mixer at
    // another rate than its consumer's holds the longest block already.)
    void reserveForPull(uint32_t frames);
    // Processing lock held: the frames the working buffers hold.
    uint32_t blockFramesLocked() const { return work_.frames; }
    // Any thread: the same, or fewer just while they grow.
    uint32_t heldFrames() const { return heldFrames_.load(std::memory_order_acquire); }

protected:
    uint32_t produce(int16_t *out, uint32_t frames) override;
    bool sourceEndedLocked() const override { return false; }

private:
    // Working buffers of `frames` frames. Left uninitialised: every frame is written before it is read,
    // and pages a short period never reaches are never touched.
    struct Work {
        std::unique_ptr<float[]> sum; // frames x chans
        std::unique_ptr<float[]> vol; // frames
        std::unique_ptr<float[]> pan; // frames
        uint32_t frames = 0;
        Work() = default;
        Work(uint32_t frames, uint32_t chans);
    };

    // Processing lock held: the next block of at most blockFramesLocked() frames, in `pcm` (room for
    // `frames` frames, also the sources' scratch space) or in the sum as rounded floats; with `toPcm`,
    // always in `pcm`.
    BlockView mixLocked(int16_t *pcm, uint32_t frames, bool toPcm);

    std::vector<std::shared_ptr<MixerInput>> inputs_;
    Work work_;
    // work_.frames, readable without the processing lock: the buffers only ever grow, so a stale value
    // at most sends a grower on to the check under the lock.
    std::atomic<uint32_t> heldFrames_;
    MixerClock clock_;
};

} // namespace aul
