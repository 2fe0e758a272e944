/*
 * tambrel.h — the exports of libtambrel.so, the engine library the program loads by name.
 *
 * The program never links this library: it opens it with dlopen from the program folder and looks
 * every export up by its plain name (see tambrel/TambrelBinding.h). This header states the boundary
 * types for both sides: 32-bit integers and audio-layer handles, 8-byte floats for gains and the
 * metronome interval, UTF-8 paths, Booleans as -1 (true) and 0 (false; any non-zero argument counts
 * as true), times in whole milliseconds. Callback addresses are pointer-sized.
 *
 * Threads: every export is called on the host's user-interface thread, except the callbacks whose
 * addresses the address exports return; those run on whichever thread pulls the channel they are
 * installed on (the audio layer's update thread in real time, the host's thread during an offline
 * export).
 */
#ifndef TAMBREL_H
#define TAMBREL_H

#include <stdint.h>

#include "aul.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TAMBREL_API __attribute__((visibility("default")))
#else
#define TAMBREL_API
#endif

/* ---- Set-up and version ----------------------------------------------------------------------- */
TAMBREL_API int32_t GetDLLVersion(void); /* 1001 with audio layer level 2.4, else -1 */
TAMBREL_API void initdata(void);         /* starts the player thread; records the calling thread */
TAMBREL_API void freedata(void);

/* ---- Channel and event lists ------------------------------------------------------------------ */
TAMBREL_API int32_t addCC(int32_t channelId, uint32_t mixHandle); /* -1, or 0 when 100 channels are in use */
TAMBREL_API void removeCC(int32_t channelId);
TAMBREL_API int32_t ClearChannelList(void);
TAMBREL_API int32_t addEvent(int32_t channelId, int32_t eventId, double gain, const char *filePath,
                             int32_t timePosMs, int32_t startMs, int32_t endMs, int32_t fadeInEndMs,
                             int32_t fadeOutStartMs);
TAMBREL_API int32_t updateEvent(int32_t channelId, int32_t eventId, double gain, const char *filePath,
                                int32_t timePosMs, int32_t startMs, int32_t endMs, int32_t fadeInEndMs,
                                int32_t fadeOutStartMs);
TAMBREL_API void removeEvent(int32_t channelId, int32_t eventId);
TAMBREL_API int32_t ClearEventList(void);

/* ---- Transport and metronome ------------------------------------------------------------------ */
TAMBREL_API void player_Play(void);
TAMBREL_API void player_Pause(void);
TAMBREL_API int32_t player_GetTimePos(void);
TAMBREL_API void player_SetTimePos(int32_t positionMs);
TAMBREL_API int32_t player_IsPlaying(void);
TAMBREL_API void player_EndThread(void);
TAMBREL_API void player_SetMetronome(int32_t active, double intervalMs, uint32_t clickStream);

/* ---- Callbacks, levels, guarded copy ---------------------------------------------------------- */
TAMBREL_API aul_dsp_proc get_GainDSP_memaddress(void);         /* user = gain factor x 10000 */
TAMBREL_API aul_dsp_proc get_GetLevelDSP_memaddress(void);     /* user unused; first call empties the level table */
TAMBREL_API aul_dsp_proc get_RemoveVocalsDSP_memaddress(void); /* user = strength x 10000 */
TAMBREL_API aul_dsp_proc get_WMAEncoderFillDSP_memaddress(void); /* user = WMA encoder handle */
TAMBREL_API aul_stream_proc rec_GetCallbackAddress(void);      /* user = recording channel handle */
TAMBREL_API void GetRMSLevel(uint32_t handle, int32_t *left, int32_t *right);
TAMBREL_API int32_t GetLevelListI(uint32_t handle);
TAMBREL_API void safeRtlCopyMemory(void *destination, const void *source, int32_t length, int32_t tag);

/* ---- Debugging aids --------------------------------------------------------------------------- */
TAMBREL_API void dbg_PrintEventList(void); /* writes dbg-eventlist.txt in the current folder */
TAMBREL_API int32_t player_GetDebugCounter(void);
TAMBREL_API void dbgtrace_crash(void);

/* ---- Hooks the host sets (the engine has no user interface of its own) ------------------------ */
/* Called for the engine's beeps (type 0 = the default beep), on the player thread while it holds the
 * engine's lock: the hook must return at once (queue the beep to the host's own thread). Null = silent. */
typedef void (*tambrel_beep_hook)(uint32_t type);
TAMBREL_API void tambrel_setBeepHook(tambrel_beep_hook hook);
/* A program that shows a message box: started as `program <caption> <text>` on the thread that hit a
 * fault, waited for, and then the process ends. Null or "" = standard error only (headless). */
TAMBREL_API void tambrel_setMessageBoxProgram(const char *programPath);

/* Tests and benchmarks: the engine's tambrel::TestingSeams (tambrel/EngineSeams.h). */
TAMBREL_API const void *tambrel_testingSeams(void);

#ifdef __cplusplus
}
#endif

#endif /* TAMBREL_H */
