// The format of every mixer the audio model makes: stereo at the output rate, which the settings force
// to 44100 Hz whatever config.xml holds (and the fall-back start of the audio output uses too).
#pragma once

#include <cstdint>

inline constexpr uint32_t kMixerRateHz = 44100;
inline constexpr uint32_t kMixerChannels = 2;
