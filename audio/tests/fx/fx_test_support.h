// Helpers shared by the effect tests: running a generated fixture through an effect in uneven
// blocks (as the mixer's pulls are), records as bytes, and level measurements.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"
#include "aul_fx_records.h"
#include "fx/effect.h"

namespace fx_test {

using Bytes = std::vector<uint8_t>;

template <class Record>
Bytes bytesOf(const Record &r) {
    Bytes b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

inline const char *typeName(uint32_t type) {
    switch (type) {
    case AUL_FX_CHORUS: return "chorus";
    case AUL_FX_COMPRESSOR: return "compressor";
    case AUL_FX_DISTORTION: return "distortion";
    case AUL_FX_ECHO: return "echo";
    case AUL_FX_FLANGER: return "flanger";
    case AUL_FX_PARAMEQ: return "parameq";
    case AUL_FX_REVERB: return "reverb";
    default: return "?";
    }
}

inline constexpr uint32_t kAllTypes[] = {AUL_FX_CHORUS, AUL_FX_COMPRESSOR, AUL_FX_DISTORTION, AUL_FX_ECHO,
                                         AUL_FX_FLANGER, AUL_FX_PARAMEQ, AUL_FX_REVERB};

// Processes `pcm` in place in blocks of varying length; the uneven sizes catch state that is only
// right at block boundaries of one size.
inline void run(aul::fx::Effect &effect, testing_fixtures::Pcm &pcm, std::vector<uint32_t> blocks = {441, 1, 1024, 37}) {
    const uint64_t frames = pcm.frames();
    uint64_t done = 0;
    for (size_t i = 0; done < frames; ++i) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(blocks[i % blocks.size()], frames - done));
        effect.process(pcm.samples.data() + done * pcm.channels, n, pcm.channels, pcm.rate);
        done += n;
    }
}

inline int16_t at(const testing_fixtures::Pcm &pcm, uint64_t frame, uint32_t channel) {
    return pcm.samples[frame * pcm.channels + channel];
}

inline double rms(const testing_fixtures::Pcm &pcm, uint32_t channel, uint64_t from, uint64_t to) {
    double sum = 0.0;
    for (uint64_t i = from; i < to; ++i) sum += double(at(pcm, i, channel)) * at(pcm, i, channel);
    return std::sqrt(sum / double(to - from));
}

inline double peak(const testing_fixtures::Pcm &pcm, uint32_t channel, uint64_t from, uint64_t to) {
    double p = 0.0;
    for (uint64_t i = from; i < to; ++i) p = std::max(p, std::fabs(double(at(pcm, i, channel))));
    return p;
}

inline double toDb(double ratio) { return 20.0 * std::log10(ratio); }

} // namespace fx_test
