// The script runner's steps, jumps and paged texts.
#include "player/PlayerClass.h"

#include "model/PauseBlocks.h"
#include "model/ScriptDocument.h"
#include "player/VideoPosWrapperClass.h"

#include <algorithm>

using namespace plivet;

namespace {

// A line break followed by a blank continues the line; other line breaks stay.
QString joinContinuedLines(QString text)
{
    return text.replace(QStringLiteral("\r\n "), QStringLiteral(" "));
}

} // namespace

PlayerClass::PlayerClass(ScriptDocument &script, VideoPosWrapperClass &clock, QObject *parent)
    : QObject(parent), m_script(script), m_clock(clock)
{
    m_timer.setInterval(StepIntervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PlayerClass::step);
}

bool PlayerClass::IsDisplayEvent(std::int16_t kind)
{
    return kind >= EventKind_Text;
}

QString PlayerClass::LoadData()
{
    const QString report = Module1_Script_CalcAbsoluteTimes(m_script);
    m_clock.UpdateVideoLength(m_script);
    return report;
}

void PlayerClass::ClearText()
{
    m_textEndTime = NoTextEnd;
    emit clearText();
}

void PlayerClass::ShowText(const QString &text)
{
    emit showText(joinContinuedLines(text));
}

void PlayerClass::ShowButtonText(const QString &text)
{
    // Splitting always gives at least one part: an empty text is one empty page.
    const QStringList parts = text.split(QStringLiteral(">>"));
    m_buttonPages.clear();
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        QString page = joinContinuedLines(*part);
        if (page.startsWith(QStringLiteral("\r\n")))
            page.remove(0, 2);
        m_buttonPages << page;
    }
    const int top = static_cast<int>(m_buttonPages.size()) - 1;
    m_buttonPageIndex = top - 1;
    emit showPage(m_buttonPages[top], top);
}

void PlayerClass::JumpToPos(double NewPos)
{
    if (!(NewPos >= 0))
        NewPos = 0;
    if (NewPos > m_clock.GetVideoLength())
        NewPos = m_clock.GetVideoLength();
    m_clock.JumpToPos(NewPos);
    ClearText();
    m_script.Events_ClearShownFlags();

    QString text;
    double textEnd = NoTextEnd;
    m_nextEvent = -1;
    for (const int slot : m_script.Events_Chain()) {
        const ScriptEventRecord &e = m_script.at(slot);
        if (!IsDisplayEvent(e.Kind) || e.AbsTime == -1)
            continue;
        if (e.AbsTime >= NewPos) {
            m_nextEvent = slot;
            break;
        }
        if (e.Kind == EventKind_Text) {
            text = e.Payload.Text;
            textEnd = e.AbsTime + e.Payload.Value;
        }
    }
    if (textEnd != NoTextEnd && textEnd > NewPos) {
        ShowText(text);
        m_textEndTime = textEnd;
    }
}

void PlayerClass::Play()
{
    m_clock.Play();
    m_stopPlayback = false;
    m_playing = true;
    m_timer.start();
}

void PlayerClass::Next()
{
    if (m_buttonPageIndex >= 0) {
        emit showPage(m_buttonPages[m_buttonPageIndex], m_buttonPageIndex);
        --m_buttonPageIndex;
        return;
    }
    emit pagesDone();
    if (m_clock.GetCurTimePos() < m_clock.GetVideoLength() - NearEndSec)
        Play();
}

void PlayerClass::advance()
{
    const std::vector<int> chain = m_script.Events_Chain();
    auto at = std::find(chain.begin(), chain.end(), m_nextEvent);
    m_nextEvent = -1;
    if (at == chain.end())
        return;
    for (++at; at != chain.end(); ++at) {
        const ScriptEventRecord &e = m_script.at(*at);
        if (IsDisplayEvent(e.Kind) && e.AbsTime != -1) {
            m_nextEvent = *at;
            return;
        }
    }
}

void PlayerClass::finish(Finish reason)
{
    m_timer.stop();
    m_playing = false;
    m_clock.Pause();
    emit finished(reason);
}

bool PlayerClass::step()
{
    // Each skip moves strictly forward past at least one event, so the passes it asks for at once are
    // bounded by the events; the bound below only guards against a script changed under the runner.
    bool ended = false;
    for (size_t passes = 0; pass(ended) && passes <= m_script.events().size(); ++passes) {
    }
    return !ended;
}

bool PlayerClass::pass(bool &ended)
{
    if (m_stopPlayback) {
        ended = true;
        finish(Finish::Stopped);
        return false;
    }
    const double t = m_clock.GetCurTimePos();
    if (t >= m_clock.GetVideoLength() || m_clock.VideoAtEnd()) {
        ended = true;
        finish(Finish::EndOfScript);
        return false;
    }
    if (t >= m_textEndTime)
        ClearText();
    if (m_nextEvent == -1 || m_nextEvent > m_script.upperBound())
        return false;
    ScriptEventRecord &e = m_script.at(m_nextEvent);
    if (!(t >= e.AbsTime))
        return false;
    switch (e.Kind) {
    case EventKind_Text:
        ShowText(e.Payload.Text);
        m_textEndTime = t + e.Payload.Value;
        advance();
        return false;
    case EventKind_SkipSeconds:
        if (const double target = e.AbsTime + e.Payload.Value; target > e.AbsTime) {
            JumpToPos(target);
            return true;
        }
        advance();
        return false;
    case EventKind_TextButton:
        if (e.Shown == RecordFalse) {
            ShowButtonText(e.Payload.Text);
            m_textEndTime = t + ButtonTextHoldSec;
            e.Shown = RecordTrue;
            ended = true;
            finish(Finish::WaitingForNext);
            return false;
        }
        advance();
        return false;
    default:
        advance();
        return false;
    }
}
