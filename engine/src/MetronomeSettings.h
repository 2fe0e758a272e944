// MetronomeSettings.h — the click the player thread plays at each beat. Written by the host without a
// lock and read by the player thread from its next pass; kept across set-ups like the host's metronome.
#pragma once

#include <atomic>
#include <cstdint>

namespace tambrel {

struct MetronomeSettings {
    std::atomic<int32_t> metronome_active{0};
    std::atomic<double> metronome_timeMS{0.0};          // beat interval
    std::atomic<uint32_t> metronome_streamhandle{0};    // the host's click stream, 0 none
};

} // namespace tambrel
