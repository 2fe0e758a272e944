// exports_player.cpp — the transport and metronome exports.
//
// Host thread. The transport runs guarded under its own names; player_IsPlaying, player_EndThread and
// player_SetMetronome do not. While the engine is not set up the player stands at 0 and does nothing.
#include "Engine.h"
#include "FaultGuard.h"
#include "tambrel/tambrel.h"

using tambrel::currentSession;
using tambrel::EngineSession;
using tambrel::guarded;

extern "C" {

TAMBREL_API void player_Play(void) {
    guarded("player_Play", [&] {
        if (EngineSession *s = currentSession())
            s->player.player_Play();
    });
}

TAMBREL_API void player_Pause(void) {
    guarded("player_Pause", [&] {
        if (EngineSession *s = currentSession())
            s->player.player_Pause();
    });
}

TAMBREL_API int32_t player_GetTimePos(void) {
    return guarded("player_GetTimePos", [&]() -> int32_t {
        EngineSession *s = currentSession();
        return s ? s->player.timePosMs() : 0;
    });
}

TAMBREL_API void player_SetTimePos(int32_t positionMs) {
    guarded("player_SetTimePos", [&] {
        if (EngineSession *s = currentSession())
            s->player.player_SetTimePos(positionMs);
    });
}

TAMBREL_API int32_t player_IsPlaying(void) {
    EngineSession *s = currentSession();
    return s ? s->player.isPlaying() : 0;
}

TAMBREL_API void player_EndThread(void) {
    if (EngineSession *s = currentSession())
        s->player.player_EndThread();
}

TAMBREL_API void player_SetMetronome(int32_t active, double intervalMs, uint32_t clickStream) {
    tambrel::MetronomeSettings &metronome = tambrel::Engine::instance().metronome();
    metronome.metronome_active.store(active);
    metronome.metronome_timeMS.store(intervalMs);
    metronome.metronome_streamhandle.store(clickStream);
}

} // extern "C"
