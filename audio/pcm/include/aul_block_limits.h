// The longest block any part of the layer handles at once, fixed so that every buffer a real-time thread
// touches can be allocated before it pulls: the graph splits longer pulls, and the resampler is primed
// for outputs of this length.
#pragma once

#include <cstdint>

namespace aul {

// DSPs therefore never see more than this many frames (the level meters' readings depend on block
// length, and the update thread keeps its blocks at or below one update period anyway).
inline constexpr uint32_t kMaxBlockFrames = 8192;

} // namespace aul
