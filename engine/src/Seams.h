// Seams.h — the clock and audio layer the engine is running on right now: the shipped ones unless a
// test or benchmark installed its own while the engine was not set up.
#pragma once

#include "tambrel/EngineSeams.h"

namespace tambrel {

class Seams {
public:
    // Any thread, real-time safe.
    static PlayerClock &clock();
    static AudioLibrary &audio();

    static void setClock(PlayerClock *clock);
    static void setAudio(AudioLibrary *audio);
};

// Frees a stream of the running audio layer, if the handle holds one, and clears the handle.
inline void freeStream(uint32_t &handle) {
    if (handle != 0) {
        Seams::audio().streamFree(handle);
        handle = 0;
    }
}

} // namespace tambrel
