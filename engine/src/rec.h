// rec.h — the stream procedure that turns a recording channel into a decoding stream the host can add
// to a mixer and encode.
#pragma once

#include "aul.h"

namespace tambrel {

// Pulling thread (the audio layer's update thread). user = the recording channel's handle. Never ends
// the stream: a recording that has gone away gives silence.
uint32_t rec_StreamCallback(aul_handle stream, void *buffer, uint32_t lengthBytes, void *user);

} // namespace tambrel
