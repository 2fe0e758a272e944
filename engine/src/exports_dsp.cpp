// exports_dsp.cpp — the callback addresses, the level read-back and the guarded copy.
//
// Host thread. The host installs the callbacks on its own audio-layer channels with a user value of
// its choosing and reads levels back by channel handle.
#include <cstdio>
#include <cstring>

#include "FaultGuard.h"
#include "HostHooks.h"
#include "LevelTable.h"
#include "dsp.h"
#include "rec.h"
#include "tambrel/tambrel.h"

using tambrel::guarded;
using tambrel::LevelTable;

extern "C" {

TAMBREL_API aul_dsp_proc get_GainDSP_memaddress(void) { return tambrel::GainDSP; }

TAMBREL_API aul_dsp_proc get_GetLevelDSP_memaddress(void) {
    return guarded("get_GetLevelDSP_memaddress", [&]() -> aul_dsp_proc {
        LevelTable::instance().firstAddressRequest();
        return tambrel::GetLevelDSP;
    });
}

TAMBREL_API aul_dsp_proc get_RemoveVocalsDSP_memaddress(void) { return tambrel::RemoveVocalsDSP; }
TAMBREL_API aul_dsp_proc get_WMAEncoderFillDSP_memaddress(void) { return tambrel::WMAEncoderFillDSP; }
TAMBREL_API aul_stream_proc rec_GetCallbackAddress(void) { return tambrel::rec_StreamCallback; }

TAMBREL_API void GetRMSLevel(uint32_t handle, int32_t *left, int32_t *right) {
    guarded("GetRMSLevel", [&] { LevelTable::instance().GetRMSLevel(handle, left, right); });
}

TAMBREL_API int32_t GetLevelListI(uint32_t handle) { return LevelTable::instance().GetLevelListI(handle); }

TAMBREL_API void safeRtlCopyMemory(void *destination, const void *source, int32_t length, int32_t tag) {
    if (length <= 0)
        return;
    int32_t exceptionCode = 0;
    const bool copied = tambrel::guardedReturning(
        "safeRtlCopyMemory", [&] { std::memmove(destination, source, static_cast<size_t>(length)); }, &exceptionCode);
    if (copied)
        return;
    // The caller's tag tells which of its copies failed; the process goes on.
    char place[48];
    std::snprintf(place, sizeof place, "safeRtlCopyMemory (%i)", tag);
    tambrel::FaultGuard::MsgboxException(place, exceptionCode);
}

} // extern "C"
