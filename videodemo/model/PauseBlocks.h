// The one place that turns a script into pause blocks and script times.
//
// Script time is video time plus the time spent in pause blocks before it. The timing that gives
// every event its AbsTime (Module1_Script_CalcAbsoluteTimes) and the script clock that holds the video
// during a block both take their blocks from buildPauseBlocks, so an event fires exactly when the
// clock reaches its AbsTime. The rules, in one walk along the chain:
//  - A Pause video with a Value above 0 holds the video for that many script seconds, whatever
//    follows; a Resume video inside it changes nothing. With a Value of 0 or less it holds the video
//    until the next Resume video, for as long as the relative events between them take.
//  - A block starts at the script time of its Pause video (never rounded). A timed pause is at its
//    video Time; a relative one (Time < 0) at the running cursor, its video position being that
//    script time less the pauses before it.
//  - Inside a block, each relative event other than Skip seconds starts where the one before ended
//    and occupies its Value (a negative Value counts as 0). A timed event or a Skip seconds inside a
//    block that waits for its Resume, or a second Pause video inside any block, is an error: it gets
//    AbsTime -1, adds nothing, and stays in the script.
//  - A timed event at or after its pause's video time, or a relative one starting at or after the
//    block's end, closes a block with its own length.
//  - A block that waits for a Resume that never comes is no block (error line); a block with its own
//    length is whole without anything after it.
//  - Blocks never go back in the video: a pause that would hold an earlier frame than the block
//    before it (relative events ran past a later timed event) is held at that block's frame, right
//    after it. Back-to-back blocks held at the same video position are one block.
// The builder only reads the script.
#pragma once

#include "model/ScriptDocument.h"

#include <QString>

#include <vector>

namespace plivet {

struct PauseBlock {
    double ScriptStart = 0.0; // script time at which the video is held
    double ScriptEnd = 0.0;   // script time at which it runs again
    double VideoPos = 0.0;    // the video position held, in video seconds
    double Offset = 0.0;      // script time minus video time after this block (this and all before)
};

struct PauseBlockPlan {
    // In script order, VideoPos never falling; ScriptStart - VideoPos is the Offset of the block
    // before (0 for the first).
    std::vector<PauseBlock> blocks;
    double totalPause = 0.0;            // the script is this much longer than its video
    std::vector<double> absTimeBySlot;  // per slot: the event's AbsTime, -1 for none (free slots too)
    QString report;                     // error lines, each ended by CR LF; empty for a sound script
};

PauseBlockPlan buildPauseBlocks(const ScriptDocument &script);

// Writes every event's AbsTime from buildPauseBlocks and returns its report. Changes nothing else.
QString Module1_Script_CalcAbsoluteTimes(ScriptDocument &script);

} // namespace plivet
