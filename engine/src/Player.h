// Player.h — the player thread and the transport.
//
// The engine plays by scheduling, not by mixing: a thread wakes every 5 ms while playing, compares the
// clock with every event, opens an event's file shortly before it starts, and at the event's time seeks
// the stream to the right sample, puts the event's gain on it and adds it to its channel's input mixer,
// which the host pulls through its own mixers. Fades are volume slides; streams are freed after the
// event's end. The clock is the tick count minus the tick count at position 0, taken on 32 bits; once a
// stream sounds its own sample position keeps it in time, so it is never sought again.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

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
    // Player thread.
    void PlayerThread();
    void metronomeStep();
    void playingPass();
    bool startEvent(int32_t index, EventListItem &entry, int32_t &nowMs);
    void applyFades(EventListItem &entry, int64_t relMs);

    EngineSession &session;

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
