// Engine.cpp — set-up, tear-down and the version check.
#include "Engine.h"

#include <unistd.h>

#include "DebugTrace.h"
#include "FaultGuard.h"
#include "Seams.h"

namespace tambrel {

namespace {
constinit Engine g_engine;
constexpr uint32_t kThreadEndWaitMs = 2000;
} // namespace

Engine &Engine::instance() { return g_engine; }

int32_t Engine::GetDLLVersion() { return (Seams::audio().getVersion() >> 16) == 0x0204u ? 1001 : -1; }

void Engine::initdata() {
    FaultGuard::setHostThread(gettid());
    if (session() == nullptr) {
        auto *fresh = new EngineSession();
        gains.store(&fresh->events.gainTable(), std::memory_order_release);
        current.store(fresh, std::memory_order_release);
        fresh->player.startThread();
    }
    dbgtrace_LeaveFunction("initdata");
}

void Engine::freedata() {
    EngineSession *old = session();
    if (old == nullptr)
        return;
    old->player.player_Pause();
    const bool ended = old->player.endAndJoin(kThreadEndWaitMs);
    current.store(nullptr, std::memory_order_release);
    gains.store(nullptr, std::memory_order_release);
    // A thread that did not end may still hold the lock and read its lists: they are left to it
    // rather than freed under it. This only happens at shut-down.
    if (!ended)
        return;
    // Preloads made by a seek while stopped are not touched by the pause; they go with the list.
    old->events.freeAllStreams();
    delete old;
}

int32_t Engine::eventListMaxI() {
    EngineSession *s = session();
    if (s == nullptr)
        return -1;
    std::lock_guard lock(s->eventDataAccess);
    return s->events.maxI();
}

int32_t Engine::maxChannelsI() {
    EngineSession *s = session();
    if (s == nullptr)
        return -1;
    std::lock_guard lock(s->eventDataAccess);
    return s->channels.count();
}

bool Engine::channelEntry(int32_t index, ChannelEntryView *out) {
    EngineSession *s = session();
    if (s == nullptr || index < 0 || index >= ChannelList::Capacity)
        return false;
    std::lock_guard lock(s->eventDataAccess);
    const ChannelListItem &entry = s->channels.item(index);
    *out = ChannelEntryView{entry.used, entry.channelId, entry.mixHandle};
    return true;
}

bool Engine::eventEntry(int32_t index, EventEntryView *out) {
    EngineSession *s = session();
    if (s == nullptr)
        return false;
    std::lock_guard lock(s->eventDataAccess);
    if (index < 0 || index > s->events.maxI())
        return false;
    const EventListItem &entry = s->events.item(index);
    out->used = entry.used;
    out->eventId = entry.eventId;
    out->channelId = entry.channelId;
    out->filePath = entry.filePath;
    out->gain = s->events.gain(index);
    out->timePosMs = entry.timePosMs;
    out->startMs = entry.startMs;
    out->endMs = entry.endMs;
    out->fadeInEndMs = entry.fadeInEndMs;
    out->fadeOutStartMs = entry.fadeOutStartMs;
    out->stream = entry.stream;
    out->preload = entry.preload;
    return true;
}

} // namespace tambrel
