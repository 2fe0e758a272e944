// Player.h — the player thread and the transport.
//
// The engine plays by scheduling, not by mixing: a thread wakes every 5 ms while playing, compares the
// clock with every event, opens an event's file shortly before it starts, and at the event's time seeks
// the stream to the right sample, puts the event's gain on it and adds it to its channel's input mixer,
// which the host pulls through its own mixers. Fades are volume slides; streams are freed after the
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
    bool startEvent(int32_t index, EventListItem &entry, int32_t &nowMs);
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
