// Seams.cpp — the current clock and audio layer, and the testing entry point that swaps them.
#include "Seams.h"

#include <atomic>

#include "AulAudioLibrary.h"
#include "DebugTrace.h"
#include "Engine.h"
#include "FaultGuard.h"
#include "MonotonicPlayerClock.h"
#include "tambrel/tambrel.h"

namespace tambrel {

namespace {
// Both pointers below start at these built-in objects and the setters never store null, so the
// accessors can dereference them without a check.
MonotonicPlayerClock g_monotonicClock;
AulAudioLibrary g_aul;
std::atomic<PlayerClock *> g_clock{&g_monotonicClock};
std::atomic<AudioLibrary *> g_audio{&g_aul};
} // namespace

// The acquire load pairs with the store in the setter: a thread that sees a newly installed clock
// also sees everything written to that object before it was installed.
PlayerClock &Seams::clock() { return *g_clock.load(std::memory_order_acquire); }
AudioLibrary &Seams::audio() { return *g_audio.load(std::memory_order_acquire); }

// Null goes back to the built-in object. Only the address is kept, so an installed object stays
// the caller's and must outlive every use made through the accessors.
void Seams::setClock(PlayerClock *clock) { g_clock.store(clock ? clock : &g_monotonicClock); }
void Seams::setAudio(AudioLibrary *audio) { g_audio.store(audio ? audio : &g_aul); }

namespace {

// While the engine is set up the request is dropped without any signal, so a caller must install
// its clock before set-up.
void setPlayerClock(PlayerClock *clock) {
    if (!Engine::instance().isSetUp())
        Seams::setClock(clock);
}
void setAudioLibrary(AudioLibrary *audio) {
    if (!Engine::instance().isSetUp())
        Seams::setAudio(audio);
}
void setFaultInjection(const char *name) { FaultGuard::setFaultInjection(name); }
void traceInit() { dbgtrace_init(); }
int32_t eventListMaxI() { return Engine::instance().eventListMaxI(); }
int32_t maxChannelsI() { return Engine::instance().maxChannelsI(); }
bool channelEntry(int32_t index, ChannelEntryView *out) { return Engine::instance().channelEntry(index, out); }
bool eventEntry(int32_t index, EventEntryView *out) { return Engine::instance().eventEntry(index, out); }

// The entries are matched by position. The two list-limit functions have the same signature, so
// swapping them would still compile and would report one limit as the other.
constexpr TestingSeams kSeams{setPlayerClock, setAudioLibrary, setFaultInjection, traceInit,
                              eventListMaxI,  maxChannelsI,    channelEntry,      eventEntry};

} // namespace

} // namespace tambrel

extern "C" TAMBREL_API const void *tambrel_testingSeams(void) { return &tambrel::kSeams; }
