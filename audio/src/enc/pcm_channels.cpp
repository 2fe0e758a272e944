// Channel-count conversion for the encoders.
#include "enc/pcm_channels.h"

#include <cstring>

namespace aul {

void mapChannels(const int16_t *in, uint32_t frames, uint32_t inChans, int16_t *out, uint32_t outChans) {
    if (inChans == outChans) {
        std::memcpy(out, in, static_cast<size_t>(frames) * inChans * sizeof(int16_t));
        return;
    }
    for (uint32_t f = 0; f < frames; ++f) {
        const int16_t *src = in + static_cast<size_t>(f) * inChans;
        int16_t *dst = out + static_cast<size_t>(f) * outChans;
        if (outChans == 1) {
            const int sum = src[0] + src[1];
            // Integer division truncates toward zero; moving one step away first rounds halves away.
            dst[0] = static_cast<int16_t>((sum >= 0 ? sum + 1 : sum - 1) / 2);
        } else {
            dst[0] = src[0];
            dst[1] = inChans == 1 ? src[0] : src[1];
        }
    }
}

} // namespace aul
