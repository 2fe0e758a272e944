// AulAudioLibrary.h — the engine's audio calls going to libaul, the program's own audio layer.
#pragma once

#include "tambrel/EngineSeams.h"

namespace tambrel {

// Puts libaul behind the AudioLibrary interface, so that the engine's code can run unchanged on
// this class or on a fake a test installs. It has no fields, and therefore no set-up or order of
// calls of its own; whatever state there is lies behind the handles passed in.
class AulAudioLibrary final : public AudioLibrary {
public:
    uint32_t getVersion() override;
    int lastError() override;
    aul_handle streamOpenFile(const char *path, uint32_t flags) override;
    aul_handle streamOpenFileAlt(const char *path, uint32_t flags) override;
    bool streamFree(aul_handle h) override;
    bool channelGetInfo(aul_handle h, aul_channel_info *info) override;
    uint64_t channelSecondsToBytes(aul_handle h, double seconds) override;
    bool channelSetPosition(aul_handle h, uint64_t pos, uint32_t mode) override;
    uint32_t channelGetData(aul_handle h, void *buffer, uint32_t lengthBytes) override;
    bool channelPlay(aul_handle h, bool restart) override;
    aul_fxh dspSet(aul_handle h, aul_dsp_proc proc, void *user, int priority) override;
    bool mixerAdd(aul_handle mixer, aul_handle source, uint32_t flags) override;
    // The base class has a working default for this and for mixerGetClock, so the compiler would
    // not report a missing override; events would then lose their exact start inside the mixer.
    bool mixerAddEx(aul_handle mixer, aul_handle source, uint32_t flags, uint64_t start, uint64_t length) override;
    bool mixerGetClock(aul_handle mixer, aul_mixer_clock *clock) override;
    bool attrSet(aul_handle h, uint32_t attr, float value) override;
    bool attrSlide(aul_handle h, uint32_t attr, float target, uint32_t ms) override;
    bool attrIsSliding(aul_handle h, uint32_t attr) override;
    bool wmaWrite(aul_enc enc, const void *pcm16, uint32_t lengthBytes) override;
};

} // namespace tambrel
