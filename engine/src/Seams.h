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

} // namespace tambrel
