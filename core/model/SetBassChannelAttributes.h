// Setting frequency, volume and pan of any audio-layer channel in the units the program keeps (percent),
// with the sentinels its callers pass for "leave it": a negative frequency or volume (callers pass -1),
// a pan below -100 (callers pass -101). Channels, the master mix, the metronome, the recorder and the
// effect chains all set their channels through it. The layer's results are not used.
#pragma once

#include "aul.h"

#include <cstdint>

void SetBassChannelAttributes(aul_handle Handle, int32_t Freq, int32_t VolumePercent, int32_t PanPercent);
