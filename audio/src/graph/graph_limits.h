// Sizes fixed for the whole graph, so that every buffer the real-time threads touch can be allocated
// when a channel or a mixer input is made, never while pulling.
#pragma once

#include <cstdint>

namespace aul {

// The longest block any channel processes at once. Longer pulls are split; DSPs therefore never see
// more than this many frames (the level meters' readings depend on block length, and the update thread
// keeps its blocks at or below one update period anyway).
inline constexpr uint32_t kMaxBlockFrames = 8192;

// Channels a mixer may be created with (the program only makes stereo mixers).
inline constexpr uint32_t kMaxMixerChannels = 2;

// Channels a user stream may be created with.
inline constexpr uint32_t kMaxStreamChannels = 32;

// Rates accepted for streams, mixers and the output.
inline constexpr uint32_t kMinRateHz = 1000;
inline constexpr uint32_t kMaxRateHz = 384000;

} // namespace aul
