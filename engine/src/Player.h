// Player.h — the player thread and the transport.
//
// The engine plays by scheduling, not by mixing: a thread wakes every 5 ms while playing, compares the
// clock with every event, opens an event's file shortly before it starts, and shortly before the event's
// time seeks the stream to the right sample, puts the event's gain on it and adds it to its channel's
// input mixer, which the host pulls through its own mixers. The input mixer's clock says which of its
// frames the event's time falls on, and the stream is added to wait until exactly that frame, so onsets
// do not depend on when the passes fall (a mixer without a clock gets the stream when it is due). Play
// and seeks do the same for the events at the position, while the seek's wait holds the clock: the clock
// then starts on the tick they were placed for, so their first blocks stand on the footing of all the
// others and nothing of them is lost, whatever the phase of the passes or the device. Fades are volume slides; streams are freed after the
// event's end. Files are opened (and prescanned, which is slow) with the lists' lock released, and the
// stream is handed to its entry under the lock afterwards, if the entry still wants it. The clock is the tick count minus the tick count at position 0, taken on 32 bits; once a
// stream sounds its own sample position keeps it in time, so it is never sought again.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "aul.h"

namespace tambrel {

class EngineSession;
struct EventListItem;

class Player {
public:
    static constexpr int32_t PreloadWindowMs = 4999;
    static constexpr uint32_t PlayingPassMs = 5;
    static constexpr uint32_t StoppedPassMs = 20;
    static constexpr uint32_t SeekSettleMs = 99; // a seek waits until more than this has passed
    static constexpr uint32_t SeekSleepMs = 10;
    // An event due within this is handed to its mixer ahead of time, to join at its own frame; longer
    // than one pass plus the longest block the update thread pulls (one update period, at most 100 ms).
    static constexpr int32_t ArmAheadMs = 200;
    // A mixer that has not produced a block for this long is not running in real time: its clock says
    // nothing about when the next block will be heard.
    static constexpr uint64_t MixerClockMaxAgeUs = 500000;

    explicit Player(EngineSession &session);
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    void startThread();
    // Asks the thread to end and waits up to waitMs; false when it did not end (it is then left
    // running detached, and its session must be left alive).
    bool endAndJoin(uint32_t waitMs);

    // Host thread.
    void player_Play();
    void player_Pause();
    void player_SetTimePos(int32_t positionMs);
    void player_EndThread() { endthread.store(-1); }
    // Any thread.
    int32_t timePosMs() const;
    // The position with the part of the current millisecond that has gone by, where the clock has it,
    // on the footing `stimeMs` (the tick count of position 0).
    double positionMsFine(uint32_t stimeMs) const;
    int32_t isPlaying() const { return player_playing.load(); }

private:
    // A file to open for an entry, found under the lock and opened outside it. The entry is
    // recognised again by its place, event and path, and only while no seek or pause came between.
    struct PendingOpen {
        int32_t index = 0;
        int32_t channelId = 0;
        int32_t eventId = 0;
        std::string path;
        uint64_t transport = 0; // transportChanges when it was found
        aul_handle stream = 0;
    };

    // Player thread.
    void PlayerThread();
    void metronomeStep();
    void playingPass();
    // Hands the entry's preload to its mixer to sound from the timeline moment `fromMs` (its start, or a
    // later moment inside it), with the clock on the footing `stimeMs`. With `ahead` it is only started
    // when its mixer's clock can place it. False when it was not started.
    bool startEvent(int32_t index, EventListItem &entry, int64_t fromMs, uint32_t stimeMs, bool ahead);
    // Under eventDataAccess, while the clock stands: every event that sounds at `positionMs` or begins
    // within ArmAheadMs after it is handed to its mixer for the frame that moment will fall on once the
    // clock runs on the footing `stimeMs`, so that its first block is placed like any other.
    void startAtPosition(int32_t positionMs, uint32_t stimeMs);
    // Frees, preloads and waits as a seek does; arms the events at the position when the player will
    // be playing afterwards (`thenPlaying`, or playing already).
    void moveClock(int32_t positionMs, bool thenPlaying);
    // Where the timeline moment `eventMs` falls in the mixer's output: `frame` of its timeline, and
    // `framesAhead` of the start of its next block (negative: the mixer has already produced that far
    // past it), read from the mixer's clock and the engine's position (on the footing `stimeMs`) right
    // after it. False when the mixer has no running clock.
    bool eventFrame(aul_handle mixer, int64_t eventMs, uint32_t stimeMs, int64_t &frame, int64_t &framesAhead,
                    uint32_t &rateHz) const;
    // The mixer of the event's channel; 0 when the channel is gone.
    aul_handle eventMixer(const EventListItem &entry) const;
    // Whether the mixer carrying the event has mixed its timeline up to `ms` (true when no clock tells).
    bool mixedUpTo(const EventListItem &entry, int64_t ms) const;
    void applyFades(EventListItem &entry, int64_t relMs);
    // Under eventDataAccess: a pending open for entry `index`.
    PendingOpen pendingOpen(int32_t index) const;
    // Under eventDataAccess: true when the entry is still the one the open was for, untouched.
    bool stillWanted(const PendingOpen &open) const;
    // Opens every pending file, holding no lock.
    static void openAll(std::vector<PendingOpen> &opens);

    EngineSession &session;
    // Under eventDataAccess: counts seeks and pauses, which make every open in progress stale.
    uint64_t transportChanges = 0;
    std::vector<PendingOpen> opens; // player thread, reused from pass to pass

    std::atomic<int32_t> player_playing{0};
    std::atomic<uint32_t> player_stimeMS{0};
    std::atomic<int32_t> player_paused_TimePosMS{0};
    std::atomic<double> metronome_lresult{-1000000.0};
    std::atomic<int32_t> endthread{0};

    std::thread thread;
    std::mutex endedMutex;
    std::condition_variable endedSignal;
    bool ended = false;
};

} // namespace tambrel
