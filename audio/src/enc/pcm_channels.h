// Channel-count conversion of int16 frames for the encoders: the file's channel count from the
// channel's.
#pragma once

#include <cstdint>

namespace aul {

// Interleaved `frames` frames of inChans channels into outChans (1 or 2) channels:
// stereo (or more) to mono = (L + R) / 2 rounded half away from zero, so a signal and its negation
// stay mirror images; mono to stereo duplicated; channels beyond the first two left out.
void mapChannels(const int16_t *in, uint32_t frames, uint32_t inChans, int16_t *out, uint32_t outChans);

} // namespace aul
