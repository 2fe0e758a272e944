// exports_lists.cpp — set-up, version and the channel and event list exports.
//
// Host thread. The list exports run guarded under their own names; set-up, tear-down and the version
// query do not. Called while the engine is not set up, the list exports change nothing and report
// failure (the lists do not exist then).
#include "Engine.h"
#include "FaultGuard.h"
#include "tambrel/tambrel.h"

using tambrel::currentSession;
using tambrel::EngineSession;
using tambrel::EventFields;
using tambrel::guarded;

extern "C" {

TAMBREL_API int32_t GetDLLVersion(void) { return tambrel::Engine::instance().GetDLLVersion(); }
TAMBREL_API void initdata(void) { tambrel::Engine::instance().initdata(); }
TAMBREL_API void freedata(void) { tambrel::Engine::instance().freedata(); }

TAMBREL_API int32_t addCC(int32_t channelId, uint32_t mixHandle) {
    return guarded("addCC", [&]() -> int32_t {
        // The session is fetched once and the same pointer is tested and used, here and in the
        // other list exports. Without a session the result is 0.
        EngineSession *s = currentSession();
        // The session's one eventDataAccess is passed to the channel list here and to the event
        // list further down, so both lists work under the same lock, which the player thread also
        // relies on.
        return s ? s->channels.addCC(channelId, mixHandle, s->eventDataAccess) : 0;
    });
}

TAMBREL_API void removeCC(int32_t channelId) {
    guarded("removeCC", [&] {
        // With no return value, a call without a session looks to the host just like a removal
        // that was carried out.
        if (EngineSession *s = currentSession())
            s->channels.removeCC(channelId, s->eventDataAccess);
    });
}

TAMBREL_API int32_t ClearChannelList(void) {
    return guarded("ClearChannelList", [&]() -> int32_t {
        EngineSession *s = currentSession();
        return s ? s->channels.ClearChannelList(s->eventDataAccess) : 0;
    });
}

TAMBREL_API int32_t addEvent(int32_t channelId, int32_t eventId, double gain, const char *filePath, int32_t timePosMs,
                             int32_t startMs, int32_t endMs, int32_t fadeInEndMs, int32_t fadeOutStartMs) {
    return guarded("addEvent", [&]() -> int32_t {
        EngineSession *s = currentSession();
        // The fields are filled by position, and the last five are all int32_t, so two of them in
        // the wrong order would compile unnoticed. With timePosMs 1000, startMs 0 and endMs 4000,
        // swapping the first two would give position 0 and start 1000.
        const EventFields fields{channelId, eventId, gain, filePath, timePosMs, startMs, endMs, fadeInEndMs, fadeOutStartMs};
        return s ? s->events.addEvent(fields, s->eventDataAccess) : 0;
    });
}

TAMBREL_API int32_t updateEvent(int32_t channelId, int32_t eventId, double gain, const char *filePath,
                                int32_t timePosMs, int32_t startMs, int32_t endMs, int32_t fadeInEndMs,
                                int32_t fadeOutStartMs) {
    return guarded("updateEvent", [&]() -> int32_t {
        EngineSession *s = currentSession();
        // Same order as in addEvent; a change to EventFields has to be followed in both places.
        // The struct lives only until this lambda returns.
        const EventFields fields{channelId, eventId, gain, filePath, timePosMs, startMs, endMs, fadeInEndMs, fadeOutStartMs};
        return s ? s->events.updateEvent(fields, s->eventDataAccess) : 0;
    });
}

TAMBREL_API void removeEvent(int32_t channelId, int32_t eventId) {
    guarded("removeEvent", [&] {
        // Both ids are passed on, so the host has to name the channel as well as the event.
        if (EngineSession *s = currentSession())
            s->events.removeEvent(channelId, eventId, s->eventDataAccess);
    });
}

TAMBREL_API int32_t ClearEventList(void) {
    return guarded("ClearEventList", [&]() -> int32_t {
        EngineSession *s = currentSession();
        // Clears through the event list only; the channel list is left as it is and has its own
        // export. As in ClearChannelList, 0 is what the host gets when there is no session.
        return s ? s->events.ClearEventList(s->eventDataAccess) : 0;
    });
}

} // extern "C"
