// The WMA bit rates we offer per format. The candidates are a table of ours; each is kept only if
// this FFmpeg's wmav2 encoder actually opens with it, so every listed rate works. The 44100 Hz stereo
// list holds 128000, the program's default.
#pragma once

#include <cstdint>

namespace aul {

class WmaRateTable {
public:
    // This FFmpeg has the wmav2 encoder and the ASF muxer.
    static bool available();
    // Zero-terminated bit rates (bits/s, highest first), or nullptr when the format has none (a rate
    // above 48000 Hz, more than two channels, or no encoder). The list lives as long as the process.
    // Any thread; the first call per format opens the encoder once per candidate.
    static const uint32_t *rates(uint32_t rate, uint32_t chans);
    static bool offers(uint32_t rate, uint32_t chans, uint32_t bitrate);
};

} // namespace aul
