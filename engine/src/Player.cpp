// Player.cpp — the passes of the player thread, the transport and the metronome click.
//
// Locking: a playing pass holds eventDataAccess from after the metronome step while it goes through
// the list, and re-checks under it that the player still plays, so that a pause or seek that began
// while the pass waited for the lock makes the pass do nothing. The files it needs (an event due now
// without a preload, and at most one preload) it opens after releasing the lock: opening prescans the
// whole file, which takes long enough to hold up a Stop or a seek from the window. It then takes the
// lock again and hands each stream to its entry, unless the entry changed or a seek or pause came in
// between (the stream is freed then). Seeks open their preloads the same way. Stopped passes take no
// lock.
#include "Player.h"

#include <algorithm>
#include <cmath>
#include <pthread.h>
#include <unistd.h>

#include "Engine.h"
#include "EngineSession.h"
#include "FaultGuard.h"
#include "HostHooks.h"
#include "Seams.h"
#include "aul_timeline.h"
#include "dsp.h"

namespace tambrel {

namespace {

constexpr uint32_t kEventStreamFlags = AUL_STREAM_DECODE | AUL_STREAM_PRESCAN | AUL_SAMPLE_SOFTWARE;

// Player or host thread, without eventDataAccess: opening prescans the whole file, so it is slow.
aul_handle loadStream(const char *path) {
    return guarded("loadStream", [&]() -> aul_handle {
        AudioLibrary &audio = Seams::audio();
        aul_handle stream = audio.streamOpenFile(path, kEventStreamFlags);
        if (stream == 0)
            stream = audio.streamOpenFileAlt(path, kEventStreamFlags);
        return stream;
    });
}

} // namespace

Player::Player(EngineSession &owner) : session(owner) {}

void Player::startThread() {
    thread = std::thread([this] { PlayerThread(); });
}

bool Player::endAndJoin(uint32_t waitMs) {
    endthread.store(-1);
    bool done = false;
    {
        std::unique_lock lock(endedMutex);
        done = endedSignal.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return ended; });
    }
    if (done)
        thread.join();
    else
        thread.detach();
    return done;
}

int32_t Player::timePosMs() const {
    if (player_playing.load() == 0)
        return player_paused_TimePosMS.load();
    return static_cast<int32_t>(Seams::clock().tickCountMs() - player_stimeMS.load());
}

double Player::positionMsFine(uint32_t stimeMs) const {
    double fraction = 0.0;
    const uint32_t tick = Seams::clock().tickCountMsFine(fraction);
    return static_cast<double>(static_cast<int32_t>(tick - stimeMs)) + fraction;
}

void Player::player_Play() {
    if (player_playing.load() != 0)
        return;
    guarded("player_SetTimePos", [&] { moveClock(player_paused_TimePosMS.load(), true); });
    metronome_lresult.store(-1000000.0);
    player_playing.store(-1);
}

void Player::player_Pause() {
    if (player_playing.load() == 0)
        return;
    player_paused_TimePosMS.store(timePosMs());
    player_playing.store(0);
    std::lock_guard lock(session.eventDataAccess);
    ++transportChanges;
    session.events.freeAllStreams();
}

Player::PendingOpen Player::pendingOpen(int32_t index) const {
    const EventListItem &entry = session.events.item(index);
    return PendingOpen{index, entry.channelId, entry.eventId, entry.filePath, transportChanges, 0};
}

bool Player::stillWanted(const PendingOpen &open) const {
    if (open.transport != transportChanges || open.index > session.events.maxI())
        return false;
    const EventListItem &entry = session.events.item(open.index);
    return entry.used != 0 && entry.channelId == open.channelId && entry.eventId == open.eventId &&
           entry.filePath == open.path && entry.preload == 0 && entry.stream == 0;
}

void Player::openAll(std::vector<PendingOpen> &pending) {
    for (PendingOpen &open : pending)
        open.stream = loadStream(open.path.c_str());
}

void Player::player_SetTimePos(int32_t positionMs) { moveClock(positionMs, false); }

void Player::moveClock(int32_t positionMs, bool thenPlaying) {
    PlayerClock &clock = Seams::clock();
    int32_t wasPlaying = 0;
    std::vector<PendingOpen> preloads;
    {
        std::lock_guard lock(session.eventDataAccess);
        ++transportChanges;
        EventList &events = session.events;
        for (int32_t i = 0; i <= events.maxI(); ++i) {
            EventListItem &entry = events.item(i);
            freeStream(entry.stream);
            const int64_t start = entry.timePosMs;
            if (entry.used != 0 && entry.preload == 0 && start + entry.lengthMs() > positionMs &&
                start - positionMs <= PreloadWindowMs)
                preloads.push_back(pendingOpen(i));
        }
        wasPlaying = player_playing.load();
        player_playing.store(0);
    }
    openAll(preloads);
    // Callers rely on a seek holding the player off for at least 100 ms of the tick count. The clock
    // starts at the position on the first tick that ends the wait, whenever the wait really ends: the
    // events at the position are placed for that tick now, a whole wait ahead of their first frames.
    const uint32_t waitStart = clock.tickCountMs();
    const uint32_t stimeMs = waitStart + SeekSettleMs + 1 - static_cast<uint32_t>(positionMs);
    {
        std::lock_guard lock(session.eventDataAccess);
        for (PendingOpen &open : preloads)
            if (open.stream != 0 && stillWanted(open)) {
                session.events.item(open.index).preload = open.stream;
                open.stream = 0;
            }
        if (thenPlaying || wasPlaying != 0)
            startAtPosition(positionMs, stimeMs);
    }
    for (PendingOpen &open : preloads)
        freeStream(open.stream);
    while (clock.tickCountMs() - waitStart <= SeekSettleMs)
        clock.sleepMs(SeekSleepMs);
    player_paused_TimePosMS.store(positionMs);
    player_stimeMS.store(stimeMs);
    player_playing.store(wasPlaying);
}

void Player::startAtPosition(int32_t positionMs, uint32_t stimeMs) {
    EventList &events = session.events;
    for (int32_t i = 0; i <= events.maxI(); ++i) {
        EventListItem &entry = events.item(i);
        const int64_t start = entry.timePosMs;
        if (entry.used == 0 || entry.preload == 0 || start + entry.lengthMs() <= positionMs ||
            start - positionMs > ArmAheadMs)
            continue;
        // One sounding at the position plays on from the frame the position names in its file.
        startEvent(i, entry, std::max<int64_t>(start, positionMs), stimeMs, true);
    }
}

void Player::PlayerThread() {
    FaultGuard::setPlayerThread(gettid());
    pthread_setname_np(pthread_self(), "Tambrel Thread");
    guarded("PlayerThread", [&] {
        PlayerClock &clock = Seams::clock();
        while (endthread.load() == 0) {
            if (player_playing.load() == 0) {
                clock.waitBetweenPasses(StoppedPassMs);
                continue;
            }
            metronomeStep();
            playingPass();
            clock.waitBetweenPasses(PlayingPassMs);
        }
    });
    std::lock_guard lock(endedMutex);
    ended = true;
    endedSignal.notify_all();
}

void Player::metronomeStep() {
    MetronomeSettings &metronome = Engine::instance().metronome();
    if (metronome.metronome_active.load() == 0)
        return;
    const double intervalMs = metronome.metronome_timeMS.load();
    // An interval of 0 or less (or no number at all) has no beats: no click rather than a division by it.
    if (!(intervalMs > 0.0))
        return;
    const double beat = static_cast<double>(timePosMs()) / intervalMs;
    if (!std::isfinite(beat))
        return;
    const double beatNumber = std::trunc(beat);
    if (beatNumber == metronome_lresult.load())
        return;
    // Only a pass within the first tenth of a beat clicks; a later one would click audibly off the beat.
    const aul_handle click = metronome.metronome_streamhandle.load();
    if (beat - beatNumber < 0.1 && click != 0)
        Seams::audio().channelPlay(click, true);
    metronome_lresult.store(beatNumber);
}

void Player::playingPass() {
    opens.clear();
    {
        std::lock_guard lock(session.eventDataAccess);
        if (player_playing.load() == 0)
            return;
        int32_t nowMs = timePosMs();
        bool preloadChosen = false;
        EventList &events = session.events;
        for (int32_t i = 0; i <= events.maxI(); ++i) {
            EventListItem &entry = events.item(i);
            if (entry.used == 0)
                continue;
            const int64_t start = entry.timePosMs;
            const int64_t length = entry.lengthMs();
            if (start > nowMs) {
                if (start - nowMs > ArmAheadMs)
                    freeStream(entry.stream);
                else if (entry.stream == 0 && entry.preload != 0 &&
                         startEvent(i, entry, start, player_stimeMS.load(), true))
                    nowMs = timePosMs();
                // One preload per pass at most: opening prescans the file.
                if (entry.stream == 0 && entry.preload == 0 && !preloadChosen && start - nowMs <= PreloadWindowMs) {
                    opens.push_back(pendingOpen(i));
                    preloadChosen = true;
                }
            } else if (start + length <= nowMs) {
                // Freed once its mixer has mixed up to its end: the mixer's timeline may stand an update
                // period or so behind the position, and a stream freed by the position alone would lose
                // its end, or, when short, never sound at all.
                if (entry.stream == 0 || mixedUpTo(entry, start + length))
                    freeStream(entry.stream);
            } else if (entry.stream == 0) {
                if (entry.preload != 0) {
                    startEvent(i, entry, start, player_stimeMS.load(), false);
                    nowMs = timePosMs();
                } else if (session.channels.getChannelI(entry.channelId) >= 0)
                    opens.push_back(pendingOpen(i)); // due and not opened yet: started once it is
            } else {
                applyFades(entry, nowMs - start);
            }
        }
    }
    if (opens.empty())
        return;
    openAll(opens);
    {
        std::lock_guard lock(session.eventDataAccess);
        if (player_playing.load() != 0) {
            int32_t nowMs = timePosMs();
            for (PendingOpen &open : opens) {
                if (open.stream == 0 || !stillWanted(open))
                    continue;
                EventListItem &entry = session.events.item(open.index);
                entry.preload = open.stream;
                open.stream = 0;
                if (entry.timePosMs <= nowMs && entry.timePosMs + entry.lengthMs() > nowMs) {
                    startEvent(open.index, entry, entry.timePosMs, player_stimeMS.load(), false);
                    nowMs = timePosMs();
                }
            }
        }
    }
    for (PendingOpen &open : opens)
        freeStream(open.stream);
}

bool Player::eventFrame(aul_handle mixer, int64_t eventMs, uint32_t stimeMs, int64_t &frame, int64_t &framesAhead,
                        uint32_t &rateHz) const {
    aul_mixer_clock clock{};
    if (!Seams::audio().mixerGetClock(mixer, &clock) || clock.block_frames == 0 || clock.rate == 0 ||
        clock.block_age_us > MixerClockMaxAgeUs)
        return false;
    // Read right after the mixer's clock, so the two readings belong to the same moment. The frame comes
    // from the position to the fraction of a millisecond: whole ticks would put it up to a millisecond
    // late, a different amount for every event.
    const double nowMs = positionMsFine(stimeMs);
    // The last block's first frame belongs to the moment block_age_us ago, and the mixer runs in real
    // time from there: the event's frame counts on from it at the mixer's rate.
    const double lastBlockMs = nowMs - static_cast<double>(clock.block_age_us) / 1000.0;
    const double fromLastBlock = (static_cast<double>(eventMs) - lastBlockMs) * clock.rate / 1000.0;
    const auto nextBlock = static_cast<int64_t>(clock.frames);
    frame = nextBlock - static_cast<int64_t>(clock.block_frames) + std::llround(fromLastBlock);
    framesAhead = frame - nextBlock;
    rateHz = clock.rate;
    return true;
}

aul_handle Player::eventMixer(const EventListItem &entry) const {
    const int32_t channel = session.channels.getChannelI(entry.channelId);
    return channel < 0 ? 0 : session.channels.item(channel).mixHandle;
}

bool Player::mixedUpTo(const EventListItem &entry, int64_t ms) const {
    const aul_handle mixer = eventMixer(entry);
    int64_t frame = 0;
    int64_t framesAhead = 0;
    uint32_t rateHz = 0;
    return mixer == 0 || !eventFrame(mixer, ms, player_stimeMS.load(), frame, framesAhead, rateHz) || framesAhead <= 0;
}

bool Player::startEvent(int32_t index, EventListItem &entry, int64_t fromMs, uint32_t stimeMs, bool ahead) {
    if (session.channels.getChannelI(entry.channelId) < 0)
        return false;
    const aul_handle stream = entry.preload;
    if (stream == 0)
        return false;
    const aul_handle mixer = eventMixer(entry);

    // Opening may have taken a while: where the moment falls is measured after it. With the mixer's
    // clock the stream joins at that moment's own frame of the mixer's timeline (sample-exact, and
    // however long the seek and set-up below take), or, when the mixer has already gone past it, is
    // sought on by exactly that much; without one it joins at the mixer's next block, sought by the
    // time passed since that moment.
    int64_t frame = 0;
    int64_t framesAhead = 0;
    uint32_t mixerRateHz = 0;
    const bool placed = eventFrame(mixer, fromMs, stimeMs, frame, framesAhead, mixerRateHz);
    if (ahead && !placed)
        return false;
    const double lateMs = placed ? (framesAhead >= 0 ? 0.0 : static_cast<double>(-framesAhead) * 1000.0 / mixerRateHz)
                                 : positionMsFine(stimeMs) - static_cast<double>(fromMs);
    const double intoEventMs = static_cast<double>(fromMs - entry.timePosMs) + std::max(0.0, lateMs);

    entry.preload = 0;
    entry.stream = stream;
    entry.fadeInStarted = false;
    entry.fadeOutStarted = false;

    AudioLibrary &audio = Seams::audio();
    const double offsetSeconds = std::max(0.0, (intoEventMs + entry.startMs) / 1000.0);
    audio.channelSetPosition(stream, audio.channelSecondsToBytes(stream, offsetSeconds), AUL_POS_BYTE);
    audio.dspSet(stream, StreamGainDSP, reinterpret_cast<void *>(static_cast<uintptr_t>(index)), 0);
    // The start volume of a fade is set before the stream joins the mixer: a block mixed in between
    // would otherwise sound at full volume. A slide runs on the mixer's clock from the stream's first
    // mixed frame, so a stream placed ahead starts its fade at the moment it was placed for.
    applyFades(entry, static_cast<int64_t>(std::floor(intoEventMs)));
    const bool added = placed && framesAhead > 0
                           ? audio.mixerAddEx(mixer, stream, AUL_MIXER_START_AT, static_cast<uint64_t>(frame), 0)
                           : audio.mixerAdd(mixer, stream, 0);
    if (!added) {
        Engine::instance().dbg_testcounter.store(audio.lastError());
        HostHooks::beep(0);
    }
    return true;
}

void Player::applyFades(EventListItem &entry, int64_t relMs) {
    AudioLibrary &audio = Seams::audio();
    const int64_t length = entry.lengthMs();
    // A fade-in ending within 10 ms of now is not worth a slide.
    if (entry.fadeInEndMs > 0 && relMs < static_cast<int64_t>(entry.fadeInEndMs) - 10) {
        if (!entry.fadeInStarted && !audio.attrIsSliding(entry.stream, AUL_ATTR_VOL)) {
            audio.attrSet(entry.stream, AUL_ATTR_VOL, static_cast<float>(static_cast<double>(relMs) / entry.fadeInEndMs));
            audio.attrSlide(entry.stream, AUL_ATTR_VOL, 1.0f, static_cast<uint32_t>(entry.fadeInEndMs - relMs));
            entry.fadeInStarted = true;
        }
    } else if (entry.fadeOutStartMs > 0 && relMs >= entry.fadeOutStartMs) {
        if (!entry.fadeOutStarted && !audio.attrIsSliding(entry.stream, AUL_ATTR_VOL)) {
            const double done = static_cast<double>(relMs - entry.fadeOutStartMs) / static_cast<double>(length - entry.fadeOutStartMs);
            audio.attrSet(entry.stream, AUL_ATTR_VOL, static_cast<float>(1.0 - done));
            // Ends with the event.
            audio.attrSlide(entry.stream, AUL_ATTR_VOL, 0.0f, static_cast<uint32_t>(length - relMs));
            entry.fadeOutStarted = true;
        }
    }
}

} // namespace tambrel
