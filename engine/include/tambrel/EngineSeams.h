// EngineSeams.h — what a test or benchmark may swap inside the loaded engine: the player's clock and
// sleeps, the audio layer underneath, and read access to the lists.
//
// The shipped engine runs on a monotonic millisecond tick count and on libaul. Tests load the very same
// libtambrel.so through the binding and install their own clock (so passes can be stepped one at a
// time) and, where they need to see what the player does with streams, a fake audio layer. Both sides
// are built by the same compiler from this header, so plain C++ interfaces cross the boundary.
#pragma once

#include <cstdint>
#include <string>

#include "aul.h"

namespace tambrel {

class PlayerClock {
public:
    virtual ~PlayerClock() = default;
    // Milliseconds of a monotonic clock on 32 bits (wraps after 49.7 days). Any thread, real-time safe.
    virtual uint32_t tickCountMs() = 0;
    // The same tick count, read together with the part of the current millisecond that has gone by
    // (0 <= fraction < 1): where a sound falls in a mixer's frames needs finer than whole ticks. A clock
    // that has nothing finer gives 0. Any thread, real-time safe.
    virtual uint32_t tickCountMsFine(double &fraction) {
        fraction = 0.0;
        return tickCountMs();
    }
    // Player thread, between two passes (5 ms while playing, 20 ms while stopped).
    virtual void waitBetweenPasses(uint32_t ms) = 0;
    // Host thread: one step of a seek's wait.
    virtual void sleepMs(uint32_t ms) = 0;
};

// The part of the audio layer the engine uses, one method per aul_ call.
class AudioLibrary {
public:
    virtual ~AudioLibrary() = default;
    virtual uint32_t getVersion() = 0;
    virtual int lastError() = 0;
    virtual aul_handle streamOpenFile(const char *path, uint32_t flags) = 0;
    virtual aul_handle streamOpenFileAlt(const char *path, uint32_t flags) = 0;
    virtual bool streamFree(aul_handle h) = 0;
    // Called inside DSP callbacks: must not block.
    virtual bool channelGetInfo(aul_handle h, aul_channel_info *info) = 0;
    virtual uint64_t channelSecondsToBytes(aul_handle h, double seconds) = 0;
    virtual bool channelSetPosition(aul_handle h, uint64_t pos, uint32_t mode) = 0;
    // Called inside the record stream procedure: must not block.
    virtual uint32_t channelGetData(aul_handle h, void *buffer, uint32_t lengthBytes) = 0;
    virtual bool channelPlay(aul_handle h, bool restart) = 0;
    virtual aul_fxh dspSet(aul_handle h, aul_dsp_proc proc, void *user, int priority) = 0;
    virtual bool mixerAdd(aul_handle mixer, aul_handle source, uint32_t flags) = 0;
    // A layer without them (older fakes) has no mixer clock, and events then start when they are due.
    virtual bool mixerAddEx(aul_handle mixer, aul_handle source, uint32_t flags, uint64_t start, uint64_t length) {
        return start == 0 && length == 0 && mixerAdd(mixer, source, flags);
    }
    virtual bool mixerGetClock(aul_handle, aul_mixer_clock *) { return false; }
    virtual bool attrSet(aul_handle h, uint32_t attr, float value) = 0;
    virtual bool attrSlide(aul_handle h, uint32_t attr, float target, uint32_t ms) = 0;
    virtual bool attrIsSliding(aul_handle h, uint32_t attr) = 0;
    // Called inside the WMA feed DSP.
    virtual bool wmaWrite(aul_enc enc, const void *pcm16, uint32_t lengthBytes) = 0;
};

struct ChannelEntryView {
    int32_t used = 0;
    int32_t channelId = 0;
    uint32_t mixHandle = 0;
};

struct EventEntryView {
    int32_t used = 0;
    int32_t eventId = 0;
    int32_t channelId = 0;
    std::string filePath;
    double gain = 0;
    int32_t timePosMs = 0;
    int32_t startMs = 0;
    int32_t endMs = 0;
    int32_t fadeInEndMs = 0;
    int32_t fadeOutStartMs = 0;
    uint32_t stream = 0;
    uint32_t preload = 0;
};

struct TestingSeams {
    // Only while the engine is not set up (before initdata, after freedata). Null restores the default.
    void (*setPlayerClock)(PlayerClock *clock);
    void (*setAudioLibrary)(AudioLibrary *audio);
    // The guarded function of that name faults as it starts (a write through a null pointer). Null: none.
    void (*setFaultInjection)(const char *guardedName);
    // Switches the dormant trace log on (it is never switched on by the engine itself).
    void (*traceInit)();
    // Reads of the lists, under the engine's lock; -1 / false while not set up.
    int32_t (*eventListMaxI)();
    int32_t (*maxChannelsI)();
    bool (*channelEntry)(int32_t index, ChannelEntryView *out);
    bool (*eventEntry)(int32_t index, EventEntryView *out);
};

} // namespace tambrel
