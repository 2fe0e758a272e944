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
    return [timer = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }()] { return static_cast<double>(timer.nsecsElapsed()) / 1e9; };
}

} // namespace

VideoPosWrapperClass::VideoPosWrapperClass(ActiveMovieControl &video, MonotonicSeconds now)
    : m_video(video), m_now(now ? std::move(now) : steadyClock())
{
}

void VideoPosWrapperClass::setTraceSinks(TraceSink trace, TraceSink traceBlocks)
{
    m_trace = std::move(trace);
    m_traceBlocks = std::move(traceBlocks);
}

void VideoPosWrapperClass::dbg_Trace(const QString &text) const
{
    if (m_trace)
        m_trace(text + "\r\n");
}

void VideoPosWrapperClass::dbg_TraceBlocks(const QString &text) const
{
    if (m_traceBlocks)
        m_traceBlocks(text + "\r\n");
}

void VideoPosWrapperClass::UpdateVideoLength(const plivet::ScriptDocument &script)
{
    const plivet::PauseBlockPlan plan = plivet::buildPauseBlocks(script);
    m_blocks.clear();
    for (const plivet::PauseBlock &b : plan.blocks) {
        m_blocks.push_back({b.ScriptStart, b.ScriptEnd, b.VideoPos, b.Offset, false});
        dbg_TraceBlocks("Pause: Video pos [" + twoDecimals(b.VideoPos) + "]\r\n       Timer STime: [" +
                        twoDecimals(b.ScriptStart) + "]\r\n       Timer EndTime: [" + twoDecimals(b.ScriptEnd) + "]");
    }
    m_scriptLength = Media_GetVideoLength() + plan.totalPause;
}

double VideoPosWrapperClass::GetCurTimePos()
{
    if (m_paused)
        return m_curTimePos;
    double result;
    if (m_inPauseBlock) {
        const double inBlock = m_now() - m_pauseTimerBase;
        if (inBlock > m_blockDuration) {
            // From the block as it was entered: the blocks may have been rebuilt since.
            result = m_blockStart + m_blockDuration;
            m_inPauseBlock = false;
            resumeVideoFrom(m_blockVideoPos);
            dbg_Trace("Pause exit");
        } else {
            result = inBlock + m_blockStart;
        }
    } else {
        const double v = Media_GetTimePos();
        // The block the video is in or past: blocks never go back in the video, so it is the last
        // one whose frame the video has reached.
        const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), v,
                                            [](double pos, const PauseBlockRecord &b) { return pos < b.VideoPos; });
        if (after == m_blocks.begin()) {
            result = v;
        } else if (const auto c = static_cast<int>(after - m_blocks.begin()) - 1; m_blocks[static_cast<size_t>(c)].Done) {
            result = v + m_blocks[static_cast<size_t>(c)].Offset;
        } else {
            holdBlock(c, 0);
            dbg_Trace("Pause Entered: " + twoDecimals(v));
            result = m_blockStart;
        }
    }
    m_curTimePos = result;
    return result;
}

void VideoPosWrapperClass::holdBlock(int block, double elapsedSec)
{
    PauseBlockRecord &b = m_blocks[static_cast<size_t>(block)];
    m_inPauseBlock = true;
    Media_PauseAtPos(b.VideoPos);
    m_blockElapsed = elapsedSec;
    m_pauseTimerBase = m_now() - elapsedSec;
    m_blockDuration = b.ScriptEnd - b.ScriptStart;
    m_blockStart = b.ScriptStart;
    m_blockVideoPos = b.VideoPos;
    m_curBlock = block;
    b.Done = true;
}

void VideoPosWrapperClass::JumpToPos(double NewPos)
{
    dbg_Trace("Jump to pos: " + twoDecimals(NewPos));
    if (NewPos > m_scriptLength)
        NewPos = m_scriptLength;
    if (!(NewPos >= 0))
        NewPos = 0;
    ClearDoneFlags();
    m_curTimePos = NewPos;
    m_inPauseBlock = false;
    double offset = 0;
    for (int i = 0; i <= LastBlock(); ++i) {
        PauseBlockRecord &b = m_blocks[static_cast<size_t>(i)];
        if (b.ScriptStart > NewPos)
            break;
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
    if (m_paused)
        Media_Pause();
    else if (!Media_IsPlaying())
        resumeVideoFrom(videoPos);
}

void VideoPosWrapperClass::Pause()
{
    if (m_paused)
        return;
    m_paused = true;
    if (m_inPauseBlock)
        m_blockElapsed = m_now() - m_pauseTimerBase;
    Media_Pause();
}

void VideoPosWrapperClass::Play()
{
    if (!m_paused)
        return;
    if (m_inPauseBlock)
        m_pauseTimerBase = m_now() - m_blockElapsed;
    else
        Media_Resume();
    m_paused = false;
}

bool VideoPosWrapperClass::VideoAtEnd() const
{
    return !m_paused && !m_inPauseBlock && m_video.AtEnd();
}

void VideoPosWrapperClass::resumeVideoFrom(double videoPos)
{
    if (videoPos < Media_GetVideoLength() - ActiveMovieControl::EndToleranceSec)
        Media_Resume();
}

void VideoPosWrapperClass::ClearDoneFlags()
{
    for (PauseBlockRecord &b : m_blocks)
        b.Done = false;
}

double VideoPosWrapperClass::Media_GetVideoLength() const
{
    return m_video.GetDuration();
}

double VideoPosWrapperClass::Media_GetTimePos()
{
    return m_video.GetPosition();
}

bool VideoPosWrapperClass::Media_IsPlaying() const
{
    return m_video.Playing();
}

void VideoPosWrapperClass::Media_SetTimePos(double TimePos)
{
    m_video.SetPosition(TimePos);
}

bool VideoPosWrapperClass::Media_LoadFile(const QString &FileName, QWidget *HolderControl)
{
    const bool opened = m_video.Open(FileName, HolderControl, false, false);
    m_filePath = opened ? FileName : QString();
    return opened;
}

void VideoPosWrapperClass::Media_PauseAtPos(double TimePos)
{
    m_video.Pause();
    m_video.SetPosition(TimePos);
}

void VideoPosWrapperClass::Media_Pause()
{
    m_video.Pause();
}

void VideoPosWrapperClass::Media_Resume()
{
    m_video.Run();
}
