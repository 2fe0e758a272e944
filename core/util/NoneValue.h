// The "none" marker shared by messages, events and project files: an unset channel, time, fade or seek
// step. Kept as the most negative 32-bit value because stored documents and the engine use that number;
// a seek whose step carries it is an absolute seek.
#pragma once

#include <cstdint>
#include <limits>

inline constexpr int32_t NoneValue = std::numeric_limits<int32_t>::min();
