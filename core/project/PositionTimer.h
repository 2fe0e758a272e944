// The play-position timer: a hidden, program-wide object that every 50 ms while playing reports the
// engine's position over the current project's bus and, when the position has passed the project's end,
// stops playing and parks the position at the end. It is the timer of the windows' hidden container,
// frmContainer (mainwindow/), which reaches it from there and holds the container's pictures.
//
// It is made at its first use and lives until the program ends, so the last reported position carries
// over from one project to the next, as it did there. UI thread only: the ticks run on the Qt event
// loop, and the bus deliveries they start process pending events, so other ticks, clicks and messages
// run in the middle of them (Qt never delivers a timer's own tick again while that tick is running).
#pragma once

#include "util/NoneValue.h"

#include <QObject>
#include <QTimer>

#include <cstdint>

class PositionTimer final : public QObject {
public:
    static constexpr int IntervalMs = 50;

    // The one instance, made on first use.
    static PositionTimer &instance();

    PositionTimer(const PositionTimer &) = delete;
    PositionTimer &operator=(const PositionTimer &) = delete;

    // Cleared by the export while it renders so that playing runs on past the project's end; set again
    // when the export stops.
    bool player_Timer_StopOnEnd = true;

    // The timer's switch (the player bridge turns it on with playing and off with stopping). Without a
    // Qt application there is no event loop to tick it: the switch is kept and nothing ticks.
    void Start();
    void Stop();
    bool IsOn() const { return on_; }

    // The position of the last tick that found a new one; NoneValue before the first.
    int32_t LastPositionMs() const { return lastPositionMs_; }

    // One tick. The timer calls it every IntervalMs while on; tests call it to step time exactly.
    void playerUpdateCursor_Timer_Timer();

    // Back to the state at first use: off, stop-on-end set, no position reported. The program never
    // calls it; tests do, as each stands for a fresh run.
    void Reset();

private:
    PositionTimer();

    QTimer timer_;
    bool on_ = false;
    int32_t lastPositionMs_ = NoneValue;
};
