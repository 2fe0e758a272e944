// The script clock: turns the video position into script time. Script time runs with the video except
// inside pause blocks, where the video is held on one frame and script time runs on by a monotonic
// clock for the block's length. The blocks come from the one pause-block builder of the model, the same
// walk that gives the events their script times, so events and clock always agree.
//
// Reading the time is not free of effects: a reading enters a block (pausing the video on the block's
// frame) or leaves it (running the video again). Everything runs on the user-interface thread.
//
// Rules chosen on purpose:
// - Time inside a block comes from an injected monotonic clock, so a block across midnight ends.
// - A jump that lands outside every block while the clock runs makes the video run again (the video
//   was left paused when the jump left a block, and the script stood still).
// - Leaving a block held at the very end of the video does not run the video again: that would start
//   it from its beginning and throw script time back.
#pragma once

#include "model/PauseBlocks.h"

#include <QString>

#include <functional>
#include <vector>

class ActiveMovieControl;
class QWidget;

class VideoPosWrapperClass {
public:
    // A monotonic time in seconds (any origin).
    using MonotonicSeconds = std::function<double()>;
    using TraceSink = std::function<void(const QString &)>;

    struct PauseBlockRecord {
        double ScriptStart = 0;
        double ScriptEnd = 0;
        double VideoPos = 0;
        double Offset = 0;
        bool Done = false; // entered, or jumped over, since the last jump
    };

    // now: null for the steady clock of the process.
    VideoPosWrapperClass(ActiveMovieControl &video, MonotonicSeconds now = {});

    // The debug window's two trace boxes; without sinks nothing is traced.
    void setTraceSinks(TraceSink trace, TraceSink traceBlocks);

    bool IsPaused() const { return paused_; }
    bool InPauseBlock() const { return inPauseBlock_; }
    // The length of the whole script: the video's length plus every block's.
    double GetVideoLength() const { return scriptLength_; }
    // Rebuilds the blocks from the script and sets the script length.
    void UpdateVideoLength(const plivet::ScriptDocument &script);
    double GetCurTimePos();
    void JumpToPos(double NewPos);
    void Pause();
    void Play();
    // True when the clock runs outside every block with the video standing at its end: script time can
    // go no further (a block placed after the video's end is never reached).
    bool VideoAtEnd() const;

    const std::vector<PauseBlockRecord> &Blocks() const { return blocks_; }
    int LastBlock() const { return static_cast<int>(blocks_.size()) - 1; }

    // The plain video operations, bypassing script time.
    double Media_GetVideoLength() const;
    double Media_GetTimePos();
    bool Media_IsPlaying() const;
    void Media_SetTimePos(double TimePos);
    bool Media_LoadFile(const QString &FileName, QWidget *HolderControl);
    const QString &Media_GetFilePath() const { return filePath_; }
    void Media_PauseAtPos(double TimePos);
    void Media_Pause();
    void Media_Resume();

private:
    void ClearDoneFlags();
    void dbg_Trace(const QString &text) const;
    void dbg_TraceBlocks(const QString &text) const;
    void holdBlock(int block, double elapsedSec);
    // Runs the video from videoPos on, unless that is its very end.
    void resumeVideoFrom(double videoPos);

    ActiveMovieControl &video_;
    MonotonicSeconds now_;
    TraceSink trace_, traceBlocks_;

    std::vector<PauseBlockRecord> blocks_;
    double scriptLength_ = 0;
    double curTimePos_ = 0;
    bool paused_ = true;
    bool inPauseBlock_ = false;
    double pauseTimerBase_ = 0;
    int curBlock_ = 0;
    double blockStart_ = 0;
    double blockDuration_ = 0;
    double blockElapsed_ = 0;
    double blockVideoPos_ = 0;
    QString filePath_;
};
