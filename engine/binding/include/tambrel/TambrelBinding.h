// TambrelBinding.h — how the program reaches the engine library.
//
// The program never links libtambrel.so. The first call of any function below opens the library from
// the program folder, and each function is looked up by its plain export name at its own first call.
// When the library or a name cannot be found, that call throws BindingError and the caller decides
// what to tell the user (at start-up: "Error loading Tambrel.dll"). Every function has the engine
// export's name, arguments and result; see tambrel/tambrel.h for the boundary types and threads.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "aul.h"

namespace tambrel {

struct TestingSeams;

class BindingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder the library is loaded from: $CORVANTA_PROGRAM_DIR when set (tests run from another
// folder than the program's), else the folder of the running executable.
std::string programDir();
// Opens the library now, if not yet open. Throws BindingError.
void loadLibrary();
// True when the library is not open and an attempt to open it from the program folder has failed: every
// call would then throw at once. Lets a caller that would only catch and go on skip the call (and the
// cost of the exception).
bool libraryUnavailable();

int32_t GetDLLVersion();
void initdata();
void freedata();

int32_t addCC(int32_t channelId, uint32_t mixHandle);
void removeCC(int32_t channelId);
int32_t ClearChannelList();
int32_t addEvent(int32_t channelId, int32_t eventId, double gain, const char *filePath, int32_t timePosMs,
                 int32_t startMs, int32_t endMs, int32_t fadeInEndMs, int32_t fadeOutStartMs);
int32_t updateEvent(int32_t channelId, int32_t eventId, double gain, const char *filePath, int32_t timePosMs,
                    int32_t startMs, int32_t endMs, int32_t fadeInEndMs, int32_t fadeOutStartMs);
void removeEvent(int32_t channelId, int32_t eventId);
int32_t ClearEventList();

void player_Play();
void player_Pause();
int32_t player_GetTimePos();
void player_SetTimePos(int32_t positionMs);
int32_t player_IsPlaying();
void player_EndThread();
void player_SetMetronome(int32_t active, double intervalMs, uint32_t clickStream);

aul_dsp_proc get_GainDSP_memaddress();
aul_dsp_proc get_GetLevelDSP_memaddress();
aul_dsp_proc get_RemoveVocalsDSP_memaddress();
aul_dsp_proc get_WMAEncoderFillDSP_memaddress();
aul_stream_proc rec_GetCallbackAddress();
void GetRMSLevel(uint32_t handle, int32_t *left, int32_t *right);
int32_t GetLevelListI(uint32_t handle);
void safeRtlCopyMemory(void *destination, const void *source, int32_t length, int32_t tag);

void dbg_PrintEventList();
int32_t player_GetDebugCounter();
void dbgtrace_crash();

// The engine's beeps (type 0 = default beep) arrive here, on the player thread with the engine's lock
// held: queue them to the host's own thread and return. Null: silent.
void setBeepHook(void (*hook)(uint32_t type));
// The program that shows the engine's fault box, started as `program <caption> <text>`. Null: the text
// goes to standard error only.
void setMessageBoxProgram(const char *programPath);

// Tests and benchmarks only: see tambrel/EngineSeams.h.
const TestingSeams *testingSeams();

} // namespace tambrel
