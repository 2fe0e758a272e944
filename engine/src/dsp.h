// dsp.h — the engine's signal-processing callbacks. They run on whichever thread pulls the channel
// they are installed on (the audio layer's update thread in real time, the host's thread during an
// offline export): they allocate nothing, take no lock and open no file.
#pragma once

#include "aul.h"

namespace tambrel {

// Per-event gain the player thread installs on each event stream; user = the event's list index.
void StreamGainDSP(aul_fxh dsp, aul_handle channel, void *buffer, uint32_t lengthBytes, void *user);
// Channel gain; user = gain factor x 10000.
void GainDSP(aul_fxh dsp, aul_handle channel, void *buffer, uint32_t lengthBytes, void *user);
// Vocal remover; user = strength x 10000.
void RemoveVocalsDSP(aul_fxh dsp, aul_handle channel, void *buffer, uint32_t lengthBytes, void *user);
// Level meter filling the level table; user unused.
void GetLevelDSP(aul_fxh dsp, aul_handle channel, void *buffer, uint32_t lengthBytes, void *user);
// Passes a mix to a WMA encoder; user = the encoder's handle.
void WMAEncoderFillDSP(aul_fxh dsp, aul_handle channel, void *buffer, uint32_t lengthBytes, void *user);

} // namespace tambrel
