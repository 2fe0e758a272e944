// Sizes fixed for the whole graph, so that every buffer the real-time threads touch can be allocated
// when a channel or a mixer input is made, never while pulling.
#pragma once

#include <cstdint>

#include "aul_block_limits.h" // kMaxBlockFrames, shared with the resampler

namespace aul {

// Channels a mixer may be created with (the program only makes stereo mixers).
inline constexpr uint32_t kMaxMixerChannels = 2;

// Channels a user stream may be created with.
inline constexpr uint32_t kMaxStreamChannels = 32;

// Rates accepted for streams, mixers and the output.
inline constexpr uint32_t kMinRateHz = 1000;
inline constexpr uint32_t kMaxRateHz = 384000;

} // namespace aul
