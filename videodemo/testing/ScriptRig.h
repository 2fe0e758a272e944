// A script clock over the fake video with a hand-driven time: tick() moves the monotonic time and, while
// the fake video runs, the video with it, so clock and runner tests run without waiting.
#pragma once

#include "model/PauseBlocks.h"
#include "model/ScriptDocument.h"
#include "player/VideoPosWrapperClass.h"
#include "testing/FakeVideoBackend.h"
#include "video/ActiveMovieControl.h"

#include <vector>

struct ScriptEvent {
    std::int16_t kind;
    double time;
    double value;
    QString text = {};
};

inline plivet::ScriptDocument scriptOf(const std::vector<ScriptEvent> &events)
{
    plivet::ScriptDocument doc;
    for (const ScriptEvent &ev : events) {
        const int slot = doc.Events_Insert(plivet::InsertAtEnd);
        doc.at(slot).Kind = ev.kind;
        doc.at(slot).Time = ev.time;
        doc.at(slot).Payload.Value = ev.value;
        doc.at(slot).Payload.Text = ev.text;
    }
    return doc;
}

struct ScriptRig {
    FakeVideoBackend video;
    ActiveMovieControl control{video};
    double now = 1000.0; // any origin: the clock only takes differences
    VideoPosWrapperClass clock{control, [this] { return now; }};
    plivet::ScriptDocument script;

    explicit ScriptRig(double videoLengthSec = 60.0)
    {
        video.mediaDuration = videoLengthSec;
        control.Open("/clips/demo.wmv", nullptr);
    }

    // Times the script and gives the clock its blocks, then jumps to 0 (as the runner's load does).
    void load(const std::vector<ScriptEvent> &events)
    {
        script = scriptOf(events);
        plivet::Module1_Script_CalcAbsoluteTimes(script);
        clock.UpdateVideoLength(script);
        clock.JumpToPos(0);
    }

    void tick(double seconds)
    {
        now += seconds;
        video.advance(seconds);
    }
};
