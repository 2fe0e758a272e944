// The update thread: every update period it tops up the playback buffer of every playing channel to
// its full length, in blocks of at most one period. Pulling a playing mixer pulls its whole tree, so
// the DSPs, effects, stream procedures and sinks of real-time playback all run here. A playing channel
// whose processing lock an API thread holds (a restart refilling its buffer) is left to the next round
// rather than waited for: its buffer holds more than one period.
//
// An output that reads once every update period on a clock of its own (the "no sound" device) may run
// the rounds itself, each straight after a read, while this thread sleeps: every buffer is then full
// again a whole period before the next read, so only a read a whole period late can find one dry, and
// the rounds cost no wake-up of their own. Otherwise this thread runs them on whole update periods of
// the monotonic clock (period_grid.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "graph/wake_word.h"

namespace aul {

class PlayList;
class Channel;

class UpdateThread {
public:
    // `periodMs` is read at every round, so a new update period takes effect at once.
    UpdateThread(PlayList &list, const std::atomic<uint32_t> &periodMs);
    ~UpdateThread();
    UpdateThread(const UpdateThread &) = delete;
    UpdateThread &operator=(const UpdateThread &) = delete;

    void start();
    void stop();
    // The output's thread (real-time safe): from now on it runs the rounds (true), or this thread does.
    void setRunByOutput(bool byOutput) noexcept;
    // The output's thread, after a read, while it runs the rounds.
    void roundByOutput() { round(); }
    // A test stepping the held "no sound" output, while the output runs the rounds: a round of its own
    // after any the update thread is still finishing, so that every step tops the buffers up.
    void roundAfterAnyOther();

    // Processing lock of `channel` held: the top-up the update thread does.
    static void topUpLocked(Channel &channel, uint32_t periodMs);
    // API thread, processing lock held: fills the playback buffer at once, then lets the device play it
    // (so that the device never finds a channel it was just given dry).
    static void startLocked(Channel &channel, uint32_t periodMs);

private:
    void run();
    // One round over every playing channel, unless another thread is in one (the hand-over between
    // this thread and the output): that round tops the buffers up.
    void round() { tryRound(); }
    // False, with nothing done, when another thread is in a round.
    bool tryRound();

    PlayList &list_;
    const std::atomic<uint32_t> &periodMs_;
    std::vector<Channel *> snapshot_;
    std::thread thread_;
    WakeWord wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> runByOutput_{false};
    std::atomic<bool> inRound_{false};
};

} // namespace aul
