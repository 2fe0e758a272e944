// TambrelBinding.cpp — one forwarding function per export, each bound at its own first call.
#include "tambrel/TambrelBinding.h"

#include <atomic>

#include "TambrelLibrary.h"
#include "tambrel/EngineSeams.h"
#include "tambrel/tambrel.h"

// Each wrapper keeps the address it looked up; the C declarations in tambrel.h give the types only.
#define TAMBREL_BOUND(name)                                                                                  \
    ([]() {                                                                                                  \
        static std::atomic<decltype(&::name)> cache{nullptr};                                                \
        return boundExport(cache, #name);                                                                    \
    }())

namespace tambrel {

// Forwards each call to the engine export whose name is given to TAMBREL_BOUND. The macro expands
// to a lambda that is called on the spot; as each lambda has its own type, each wrapper gets its
// own static cache. boundExport takes that cache and the name as text and returns the address to
// call, typed from the C declaration. Arguments pass through unchanged, and a BindingError from
// the lookup leaves the wrapper before the engine function is entered.
int32_t GetDLLVersion() { return TAMBREL_BOUND(GetDLLVersion)(); }

// Returning a void expression is valid C++, so wrappers without a result keep the same shape as
// the others.
void initdata() { return TAMBREL_BOUND(initdata)(); }

void freedata() { return TAMBREL_BOUND(freedata)(); }

int32_t addCC(int32_t channelId, uint32_t mixHandle) { return TAMBREL_BOUND(addCC)(channelId, mixHandle); }

void removeCC(int32_t channelId) { return TAMBREL_BOUND(removeCC)(channelId); }

int32_t ClearChannelList() { return TAMBREL_BOUND(ClearChannelList)(); }

// The five times share one type, so the compiler would accept them in a wrong order; they must
// stay in the export's order. filePath goes on as a bare pointer, with no copy made here.
int32_t addEvent(int32_t channelId, int32_t eventId, double gain, const char *filePath, int32_t timePosMs,
                 int32_t startMs, int32_t endMs, int32_t fadeInEndMs, int32_t fadeOutStartMs) { return TAMBREL_BOUND(addEvent)(channelId, eventId, gain, filePath, timePosMs, startMs, endMs, fadeInEndMs, fadeOutStartMs); }

int32_t updateEvent(int32_t channelId, int32_t eventId, double gain, const char *filePath, int32_t timePosMs,
                    int32_t startMs, int32_t endMs, int32_t fadeInEndMs, int32_t fadeOutStartMs) { return TAMBREL_BOUND(updateEvent)(channelId, eventId, gain, filePath, timePosMs, startMs, endMs, fadeInEndMs, fadeOutStartMs); }

void removeEvent(int32_t channelId, int32_t eventId) { return TAMBREL_BOUND(removeEvent)(channelId, eventId); }

int32_t ClearEventList() { return TAMBREL_BOUND(ClearEventList)(); }

void player_Play() { return TAMBREL_BOUND(player_Play)(); }

void player_Pause() { return TAMBREL_BOUND(player_Pause)(); }

int32_t player_GetTimePos() { return TAMBREL_BOUND(player_GetTimePos)(); }

void player_SetTimePos(int32_t positionMs) { return TAMBREL_BOUND(player_SetTimePos)(positionMs); }

int32_t player_IsPlaying() { return TAMBREL_BOUND(player_IsPlaying)(); }

void player_EndThread() { return TAMBREL_BOUND(player_EndThread)(); }

void player_SetMetronome(int32_t active, double intervalMs, uint32_t clickStream) { return TAMBREL_BOUND(player_SetMetronome)(active, intervalMs, clickStream); }

// The lookup happens here, not when the returned pointer is later called, so a missing export
// throws from this call.
aul_dsp_proc get_GainDSP_memaddress() { return TAMBREL_BOUND(get_GainDSP_memaddress)(); }

aul_dsp_proc get_GetLevelDSP_memaddress() { return TAMBREL_BOUND(get_GetLevelDSP_memaddress)(); }

aul_dsp_proc get_RemoveVocalsDSP_memaddress() { return TAMBREL_BOUND(get_RemoveVocalsDSP_memaddress)(); }

aul_dsp_proc get_WMAEncoderFillDSP_memaddress() { return TAMBREL_BOUND(get_WMAEncoderFillDSP_memaddress)(); }

aul_stream_proc rec_GetCallbackAddress() { return TAMBREL_BOUND(rec_GetCallbackAddress)(); }

void GetRMSLevel(uint32_t handle, int32_t *left, int32_t *right) { return TAMBREL_BOUND(GetRMSLevel)(handle, left, right); }

int32_t GetLevelListI(uint32_t handle) { return TAMBREL_BOUND(GetLevelListI)(handle); }

void safeRtlCopyMemory(void *destination, const void *source, int32_t length, int32_t tag) { return TAMBREL_BOUND(safeRtlCopyMemory)(destination, source, length, tag); }

void dbg_PrintEventList() { return TAMBREL_BOUND(dbg_PrintEventList)(); }

int32_t player_GetDebugCounter() { return TAMBREL_BOUND(player_GetDebugCounter)(); }

void dbgtrace_crash() { return TAMBREL_BOUND(dbgtrace_crash)(); }

// The last three exports carry a tambrel_ prefix that the wrapper names lack; the prefixed form is
// the text looked up in the library.
void setBeepHook(void (*hook)(uint32_t type)) { TAMBREL_BOUND(tambrel_setBeepHook)(hook); }
void setMessageBoxProgram(const char *programPath) { TAMBREL_BOUND(tambrel_setMessageBoxProgram)(programPath); }
// The cast is unchecked: caller and library must be built with the same TestingSeams layout.
const TestingSeams *testingSeams() { return static_cast<const TestingSeams *>(TAMBREL_BOUND(tambrel_testingSeams)()); }

} // namespace tambrel
