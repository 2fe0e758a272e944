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

    bool IsPaused() const { return m_paused; }
    bool InPauseBlock() const { return m_inPauseBlock; }
    // The length of the whole script: the video's length plus every block's.
    double GetVideoLength() const { return m_scriptLength; }
    // Rebuilds the blocks from the script and sets the script length.
    void UpdateVideoLength(const plivet::ScriptDocument &script);
    double GetCurTimePos();
    void JumpToPos(double NewPos);
    void Pause();
    void Play();
    // True when the clock runs outside every block with the video standing at its end: script time can
    // go no further (a block placed after the video's end is never reached).
    bool VideoAtEnd() const;

    const std::vector<PauseBlockRecord> &Blocks() const { return m_blocks; }
    int LastBlock() const { return static_cast<int>(m_blocks.size()) - 1; }

    // The plain video operations, bypassing script time.
    double Media_GetVideoLength() const;
    double Media_GetTimePos();
    bool Media_IsPlaying() const;
    void Media_SetTimePos(double TimePos);
    bool Media_LoadFile(const QString &FileName, QWidget *HolderControl);
    const QString &Media_GetFilePath() const { return m_filePath; }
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

    ActiveMovieControl &m_video;
    MonotonicSeconds m_now;
    TraceSink m_trace, m_traceBlocks;

    std::vector<PauseBlockRecord> m_blocks;
    double m_scriptLength = 0;
    double m_curTimePos = 0;
    bool m_paused = true;
    bool m_inPauseBlock = false;
    double m_pauseTimerBase = 0;
    int m_curBlock = 0;
    double m_blockStart = 0;
    double m_blockDuration = 0;
    double m_blockElapsed = 0;
    double m_blockVideoPos = 0;
    QString m_filePath;
};
