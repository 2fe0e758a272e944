// Engine.h — the library-wide state of Tambrel: whether it is set up, the current session, the
// metronome settings and the debug counter, with set-up, tear-down and the version check.
#pragma once

#include <atomic>
#include <cstdint>

#include "EngineSession.h"
#include "MetronomeSettings.h"
#include "tambrel/EngineSeams.h"

namespace tambrel {

class Engine {
public:
    static Engine &instance();

    int32_t GetDLLVersion();
    void initdata();
    void freedata();

    bool isSetUp() const { return session() != nullptr; }
    // Host thread (and the player thread of that session). Null while not set up.
    EngineSession *session() const { return current.load(std::memory_order_acquire); }
    // Audio threads: the gains of the session's events; null while not set up.
    const EventGainTable *activeGains() const { return gains.load(std::memory_order_acquire); }

    MetronomeSettings &metronome() { return metronomeSettings; }
    // The audio layer's error code of the last failed add of an event stream to a mixer.
    std::atomic<int32_t> dbg_testcounter{0};

    // Views for tests, taken under the lock.
    int32_t eventListMaxI();
    int32_t maxChannelsI();
    bool channelEntry(int32_t index, ChannelEntryView *out);
    bool eventEntry(int32_t index, EventEntryView *out);

private:
    std::atomic<EngineSession *> current{nullptr};
    std::atomic<const EventGainTable *> gains{nullptr};
    MetronomeSettings metronomeSettings;
};

// The exports' way to the session: null while the engine is not set up. Host thread.
inline EngineSession *currentSession() { return Engine::instance().session(); }

} // namespace tambrel
