// The built-in effects: each processes a channel's int16 block in place, in float inside, with
// rounding and saturation on the way out.
#pragma once

#include <cstdint>
#include <memory>

namespace aul::fx {

class Effect {
public:
    virtual ~Effect() = default;

    // Size of this type's parameter record (aul_fx_records.h).
    virtual uint32_t recordSize() const = 0;
    // Any thread, possibly while process() runs on another: values are clamped into range and take
    // effect from the next processed block, smoothed so that a change does not click. Never blocks
    // the processing thread.
    virtual void setParameters(const void *record) = 0;
    virtual void getParameters(void *record) const = 0;
    // Pulling thread (real-time): in place, whole frames; never allocates or blocks.
    // chans 1 or 2 (other counts: the first two are processed); any rate.
    // The state is built for the format given at creation; a block of another rate or channel count
    // rebuilds it (that block allocates, and the effect starts afresh). Rates outside 1000..768000 Hz
    // leave the block untouched.
    virtual void process(int16_t *samples, uint32_t frames, uint32_t chans, uint32_t rate) = 0;
};

// AUL_FX_* type, its state built for a channel of `rateHz` and `chans` (so that such a channel never
// allocates while it plays); nullptr for a type we do not have. The effect starts with its default
// parameters.
std::unique_ptr<Effect> createEffect(uint32_t type, uint32_t rateHz = 44100, uint32_t chans = 2);

} // namespace aul::fx
