// Mixers; see mixer.h.
#include "graph/mixer.h"

#include <algorithm>

#include "graph/block_time.h"
#include "graph/graph_limits.h"
#include "graph/mix_kernels.h"

namespace aul {

Mixer::Mixer(aul_handle handle, uint32_t rateHz, uint32_t chans, uint32_t flags)
    : Channel(handle, AUL_KIND_MIXER, rateHz, chans, flags), sum_(static_cast<size_t>(kMaxBlockFrames) * chans),
      clock_(rateHz) {
    scratch_.vol.resize(kMaxBlockFrames);
    scratch_.pan.resize(kMaxBlockFrames);
}

Mixer::~Mixer() = default;

BlockView Mixer::mixLocked(int16_t *pcm, uint32_t frames, bool toPcm) {
    const size_t chans = this->chans();
    float *sum = sum_.data();
    // Frames of sum_ that hold a sum so far; the sources beyond write rather than add, so the sum is
    // never cleared first.
    uint32_t filled = 0;
    if (inputs_.size() == 1) {
        BlockView passed;
        filled = inputs_[0]->mixInto(sum, 0, frames, scratch_, pcm, &passed);
        if (passed.pcm || passed.sum) {
            const uint32_t n = nonstop() ? frames : passed.frames;
            const size_t have = passed.frames * chans, want = n * chans;
            if (passed.pcm) {
                std::fill(pcm + have, pcm + want, int16_t{0});
                return {pcm, nullptr, n};
            }
            std::fill(sum + have, sum + want, 0.0f);
            if (!toPcm) return {nullptr, sum, n};
            mix::roundClip(sum, pcm, want); // already rounded: an exact conversion
            return {pcm, nullptr, n};
        }
    } else {
        for (const auto &input : inputs_)
            filled = std::max(filled, input->mixInto(sum, filled, frames, scratch_, pcm, nullptr));
    }
    const uint32_t n = nonstop() ? frames : filled;
    const size_t have = filled * chans, want = n * chans;
    if (toPcm) {
        mix::roundClip(sum, pcm, have);
        std::fill(pcm + have, pcm + want, int16_t{0});
        return {pcm, nullptr, n};
    }
    mix::roundClip(sum, have);
    std::fill(sum + have, sum + want, 0.0f);
    return {nullptr, sum, n};
}

uint32_t Mixer::produce(int16_t *out, uint32_t frames) {
    const int64_t dueNs = blockDueNs();
    const int64_t startNs = dueNs != 0 ? dueNs : MixerClock::nowNs();
    const uint32_t n = mixLocked(out, frames, true).frames;
    if (n != 0) clock_.noteBlock(n, startNs, dueNs != 0);
    return n;
}

BlockView Mixer::pullViewLocked(int16_t *pcm, uint32_t frames) {
    // Whatever sees this mixer's own blocks sees them as int16: then they are made as usual.
    if (!chain().empty() || !sinks().empty()) return Channel::pullViewLocked(pcm, frames);
    if (freedLocked() || stoppedLocked() || frames == 0) return {pcm, nullptr, 0};
    const int64_t dueNs = blockDueNs();
    const int64_t startNs = dueNs != 0 ? dueNs : MixerClock::nowNs();
    const BlockView view = mixLocked(pcm, std::min(frames, kMaxBlockFrames), false);
    if (view.frames != 0) clock_.noteBlock(view.frames, startNs, dueNs != 0);
    return view;
}

} // namespace aul
