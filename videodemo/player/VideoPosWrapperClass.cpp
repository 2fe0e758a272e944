// The script clock: readings through pause blocks, jumps, pausing, and the plain video pass-throughs.
#include "player/VideoPosWrapperClass.h"

#include "video/ActiveMovieControl.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// The "##0.00" pattern of the trace lines.
QString twoDecimals(double seconds)
{
    return QString::number(seconds, 'f', 2);
}

VideoPosWrapperClass::MonotonicSeconds steadyClock()
{
    // The timer starts once, when the clock is made, and lives inside the returned function, so
    // each call measures from that same start. Only differences between readings have a meaning.
    return [timer = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }()] { return static_cast<double>(timer.nsecsElapsed()) / 1e9; };
}

} // namespace

VideoPosWrapperClass::VideoPosWrapperClass(ActiveMovieControl &video, MonotonicSeconds now)
    : video_(video), now_(now ? std::move(now) : steadyClock())
{
}

void VideoPosWrapperClass::setTraceSinks(TraceSink trace, TraceSink traceBlocks)
{
    trace_ = std::move(trace);
    traceBlocks_ = std::move(traceBlocks);
}

void VideoPosWrapperClass::dbg_Trace(const QString &text) const
{
    if (trace_)
        trace_(text + "\r\n");
}

void VideoPosWrapperClass::dbg_TraceBlocks(const QString &text) const
{
    if (traceBlocks_)
        traceBlocks_(text + "\r\n");
}

void VideoPosWrapperClass::UpdateVideoLength(const plivet::ScriptDocument &script)
{
    const plivet::PauseBlockPlan plan = plivet::buildPauseBlocks(script);
    // The rebuilt blocks start with Done false. A block being held is left as it is, since the
    // clock runs it from the values copied in holdBlock.
    blocks_.clear();
    for (const plivet::PauseBlock &b : plan.blocks) {
        blocks_.push_back({b.ScriptStart, b.ScriptEnd, b.VideoPos, b.Offset, false});
        dbg_TraceBlocks("Pause: Video pos [" + twoDecimals(b.VideoPos) + "]\r\n       Timer STime: [" +
                        twoDecimals(b.ScriptStart) + "]\r\n       Timer EndTime: [" + twoDecimals(b.ScriptEnd) + "]");
    }
    // A 30 s video with one 3 s pause gives a script of 33 s.
    scriptLength_ = Media_GetVideoLength() + plan.totalPause;
}

double VideoPosWrapperClass::GetCurTimePos()
{
    // Paused, the clock repeats the last reading or jump target and neither enters nor leaves a
    // block.
    if (paused_)
        return curTimePos_;
    double result;
    if (inPauseBlock_) {
        const double inBlock = now_() - pauseTimerBase_;
        // A late reading is cut to the block's end: 3.4 s into a block from 5 to 8 gives 8, not
        // 8.4, so script time stays in step with the video, which only now runs on.
        if (inBlock > blockDuration_) {
            // From the block as it was entered: the blocks may have been rebuilt since.
            result = blockStart_ + blockDuration_;
            inPauseBlock_ = false;
            resumeVideoFrom(blockVideoPos_);
            dbg_Trace("Pause exit");
        } else {
            result = inBlock + blockStart_;
        }
    } else {
        const double v = Media_GetTimePos();
        // The block the video is in or past: blocks never go back in the video, so it is the last
        // one whose frame the video has reached.
        const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), v,
                                            [](double pos, const PauseBlockRecord &b) { return pos < b.VideoPos; });
        if (after == blocks_.begin()) {
            result = v;
        } else if (const auto c = static_cast<int>(after - blocks_.begin()) - 1; blocks_[static_cast<size_t>(c)].Done) {
            result = v + blocks_[static_cast<size_t>(c)].Offset;
        } else {
            // The reading may come a little after the block's frame, so the block is entered at 0
            // and the video is set back to that frame.
            holdBlock(c, 0);
            dbg_Trace("Pause Entered: " + twoDecimals(v));
            result = blockStart_;
        }
    }
    curTimePos_ = result;
    return result;
}

void VideoPosWrapperClass::holdBlock(int block, double elapsedSec)
{
    PauseBlockRecord &b = blocks_[static_cast<size_t>(block)];
    inPauseBlock_ = true;
    Media_PauseAtPos(b.VideoPos);
    blockElapsed_ = elapsedSec;
    // The base is set back by the time already spent: at clock 1000 with 1.5 s elapsed it is
    // 998.5, and the next reading gives 1.5 s plus the block's start.
    pauseTimerBase_ = now_() - elapsedSec;
    blockDuration_ = b.ScriptEnd - b.ScriptStart;
    blockStart_ = b.ScriptStart;
    blockVideoPos_ = b.VideoPos;
    curBlock_ = block;
    // Marked on entry, so that once the block is left, the same video position reads as position
    // plus Offset instead of entering the block again.
    b.Done = true;
}

void VideoPosWrapperClass::JumpToPos(double NewPos)
{
    dbg_Trace("Jump to pos: " + twoDecimals(NewPos));
    if (NewPos > scriptLength_)
        NewPos = scriptLength_;
    // Written as a negation so that a NaN, which fails every comparison, also becomes 0.
    if (!(NewPos >= 0))
        NewPos = 0;
    // After a jump back, the blocks behind the new position must be able to hold the video again.
    ClearDoneFlags();
    curTimePos_ = NewPos;
    inPauseBlock_ = false;
    double offset = 0;
    for (int i = 0; i <= LastBlock(); ++i) {
        PauseBlockRecord &b = blocks_[static_cast<size_t>(i)];
        if (b.ScriptStart > NewPos)
            break;
        // A jump to exactly ScriptEnd still holds the block, with its whole length elapsed. For a
        // block from 5 to 8 at video 5, a jump to 12 gives offset 3 and video position 9.
        if (NewPos > b.ScriptEnd) {
            offset = b.ScriptEnd - b.VideoPos;
            b.Done = true;
            continue;
        }
        holdBlock(i, NewPos - b.ScriptStart);
        return;
    }
    const double videoPos = NewPos - offset;
    Media_SetTimePos(videoPos);
    if (paused_)
        Media_Pause();
    else if (!Media_IsPlaying())
        resumeVideoFrom(videoPos);
}

void VideoPosWrapperClass::Pause()
{
    if (paused_)
        return;
    paused_ = true;
    // Keeps the time spent in the block, from which Play sets a new base, so the length of the
    // pause does not count.
    if (inPauseBlock_)
        blockElapsed_ = now_() - pauseTimerBase_;
    Media_Pause();
}

void VideoPosWrapperClass::Play()
{
    if (!paused_)
        return;
    // The video stays held here; the reading that leaves the block runs it again.
    if (inPauseBlock_)
        pauseTimerBase_ = now_() - blockElapsed_;
    else
        Media_Resume();
    paused_ = false;
}

bool VideoPosWrapperClass::VideoAtEnd() const
{
    return !paused_ && !inPauseBlock_ && video_.AtEnd();
}

void VideoPosWrapperClass::resumeVideoFrom(double videoPos)
{
    if (videoPos < Media_GetVideoLength() - ActiveMovieControl::EndToleranceSec)
        Media_Resume();
}

void VideoPosWrapperClass::ClearDoneFlags()
{
    for (PauseBlockRecord &b : blocks_)
        b.Done = false;
}

double VideoPosWrapperClass::Media_GetVideoLength() const
{
    return video_.GetDuration();
}

double VideoPosWrapperClass::Media_GetTimePos()
{
    return video_.GetPosition();
}

bool VideoPosWrapperClass::Media_IsPlaying() const
{
    return video_.Playing();
}

void VideoPosWrapperClass::Media_SetTimePos(double TimePos)
{
    video_.SetPosition(TimePos);
}

bool VideoPosWrapperClass::Media_LoadFile(const QString &FileName, QWidget *HolderControl)
{
    const bool opened = video_.Open(FileName, HolderControl, false, false);
    filePath_ = opened ? FileName : QString();
    return opened;
}

void VideoPosWrapperClass::Media_PauseAtPos(double TimePos)
{
    video_.Pause();
    video_.SetPosition(TimePos);
}

void VideoPosWrapperClass::Media_Pause()
{
    video_.Pause();
}

void VideoPosWrapperClass::Media_Resume()
{
    video_.Run();
}
