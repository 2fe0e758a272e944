// Mixers; see mixer.h.
#include "graph/mixer.h"

#include <algorithm>

#include "graph/graph_limits.h"
#include "graph/sample_convert.h"

namespace aul {

Mixer::Mixer(aul_handle handle, uint32_t rateHz, uint32_t chans, uint32_t flags)
    : Channel(handle, AUL_KIND_MIXER, rateHz, chans, flags), sum_(static_cast<size_t>(kMaxBlockFrames) * chans),
      clock_(rateHz) {
    scratch_.vol.resize(kMaxBlockFrames);
    scratch_.pan.resize(kMaxBlockFrames);
}

Mixer::~Mixer() = default;

uint32_t Mixer::produce(int16_t *out, uint32_t frames) {
    const int64_t startNs = MixerClock::nowNs();
    const size_t samples = static_cast<size_t>(frames) * chans();
    std::fill(sum_.begin(), sum_.begin() + static_cast<std::ptrdiff_t>(samples), 0.0f);
    uint32_t delivered = 0;
    for (const auto &input : inputs_) delivered = std::max(delivered, input->mixInto(sum_.data(), frames, scratch_));
    const uint32_t n = nonstop() ? frames : delivered;
    const size_t outSamples = static_cast<size_t>(n) * chans();
    const float *sum = sum_.data();
    for (size_t i = 0; i < outSamples; ++i) out[i] = floatToInt16(sum[i]);
    if (n != 0) clock_.noteBlock(n, startNs);
    return n;
}

} // namespace aul
