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
    : QObject(parent), script_(script), clock_(clock)
{
    timer_.setInterval(StepIntervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PlayerClass::step);
}

bool PlayerClass::IsDisplayEvent(std::int16_t kind)
{
    // Relies on the order of the kind numbers: those below EventKind_Text are never picked as the
    // next event, here or in advance().
    return kind >= EventKind_Text;
}

QString PlayerClass::LoadData()
{
    // The times come first because the clock is then updated from the same script; an error text
    // does not stop that update.
    const QString report = Module1_Script_CalcAbsoluteTimes(script_);
    clock_.UpdateVideoLength(script_);
    return report;
}

void PlayerClass::ClearText()
{
    textEndTime_ = NoTextEnd;
    emit clearText();
}

void PlayerClass::ShowText(const QString &text)
{
    emit showText(joinContinuedLines(text));
}

// Pages are stored in reverse so that the index counts down to 0: "A>>B>>C" becomes C, B, A; A is
// shown at once with 2 pages left, and buttonPageIndex_ = 1 leaves B for Next().
void PlayerClass::ShowButtonText(const QString &text)
{
    // Splitting always gives at least one part: an empty text is one empty page.
    const QStringList parts = text.split(QStringLiteral(">>"));
    buttonPages_.clear();
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        QString page = joinContinuedLines(*part);
        if (page.startsWith(QStringLiteral("\r\n")))
            page.remove(0, 2);
        buttonPages_ << page;
    }
    const int top = static_cast<int>(buttonPages_.size()) - 1;
    buttonPageIndex_ = top - 1;
    emit showPage(buttonPages_[top], top);
}

void PlayerClass::JumpToPos(double NewPos)
{
    // Written as a negation so that NaN also becomes 0.
    if (!(NewPos >= 0))
        NewPos = 0;
    if (NewPos > clock_.GetVideoLength())
        NewPos = clock_.GetVideoLength();
    clock_.JumpToPos(NewPos);
    ClearText();
    script_.Events_ClearShownFlags();

    QString text;
    double textEnd = NoTextEnd;
    nextEvent_ = -1;
    for (const int slot : script_.Events_Chain()) {
        const ScriptEventRecord &e = script_.at(slot);
        if (!IsDisplayEvent(e.Kind) || e.AbsTime == -1)
            continue;
        // An event exactly at NewPos stays next, so pass() runs it instead of this loop treating
        // it as already passed.
        if (e.AbsTime >= NewPos) {
            nextEvent_ = slot;
            break;
        }
        if (e.Kind == EventKind_Text) {
            text = e.Payload.Text;
            textEnd = e.AbsTime + e.Payload.Value;
        }
    }
    // A Text at 10 lasting 5 is shown again by a jump to 12 and ends at 15; had another Text at 11
    // lasting 0.5 followed, its end of 11.5 would leave the panel empty.
    if (textEnd != NoTextEnd && textEnd > NewPos) {
        ShowText(text);
        textEndTime_ = textEnd;
    }
}

void PlayerClass::Play()
{
    clock_.Play();
    // Drops a Stop() left from before, which would otherwise end playing at the first step.
    stopPlayback_ = false;
    playing_ = true;
    timer_.start();
}

void PlayerClass::Next()
{
    if (buttonPageIndex_ >= 0) {
        emit showPage(buttonPages_[buttonPageIndex_], buttonPageIndex_);
        --buttonPageIndex_;
        return;
    }
    emit pagesDone();
    if (clock_.GetCurTimePos() < clock_.GetVideoLength() - NearEndSec)
        Play();
}

void PlayerClass::advance()
{
    const std::vector<int> chain = script_.Events_Chain();
    auto at = std::find(chain.begin(), chain.end(), nextEvent_);
    nextEvent_ = -1;
    // With no next event, or one no longer in the chain, nextEvent_ stays -1 and no further event
    // runs until a jump picks one.
    if (at == chain.end())
        return;
    for (++at; at != chain.end(); ++at) {
        const ScriptEventRecord &e = script_.at(*at);
        if (IsDisplayEvent(e.Kind) && e.AbsTime != -1) {
            nextEvent_ = *at;
            return;
        }
    }
}

void PlayerClass::finish(Finish reason)
{
    timer_.stop();
    playing_ = false;
    clock_.Pause();
    // Emitted last, when the timer and clock are already halted, so a receiver may call Play()
    // from its slot.
    emit finished(reason);
}

bool PlayerClass::step()
{
    // Each skip moves strictly forward past at least one event, so the passes it asks for at once are
    // bounded by the events; the bound below only guards against a script changed under the runner.
    bool ended = false;
    for (size_t passes = 0; pass(ended) && passes <= script_.events().size(); ++passes) {
    }
    return !ended;
}

bool PlayerClass::pass(bool &ended)
{
    if (stopPlayback_) {
        ended = true;
        finish(Finish::Stopped);
        return false;
    }
    const double t = clock_.GetCurTimePos();
    if (t >= clock_.GetVideoLength() || clock_.VideoAtEnd()) {
        ended = true;
        finish(Finish::EndOfScript);
        return false;
    }
    // Cleared before the due event is handled, so a text that starts in this pass is not wiped by
    // the end of the previous one.
    if (t >= textEndTime_)
        ClearText();
    if (nextEvent_ == -1 || nextEvent_ > script_.upperBound())
        return false;
    ScriptEventRecord &e = script_.at(nextEvent_);
    if (!(t >= e.AbsTime))
        return false;
    switch (e.Kind) {
    case EventKind_Text:
        ShowText(e.Payload.Text);
        textEndTime_ = t + e.Payload.Value;
        advance();
        return false;
    case EventKind_SkipSeconds:
        // Compares the sum, not the value, so a value too small to change AbsTime is passed over
        // too. A skip of 5 at 10 jumps to 15, and the immediate next pass can run an event due
        // there.
        if (const double target = e.AbsTime + e.Payload.Value; target > e.AbsTime) {
            JumpToPos(target);
            return true;
        }
        advance();
        return false;
    case EventKind_TextButton:
        if (e.Shown == RecordFalse) {
            ShowButtonText(e.Payload.Text);
            textEndTime_ = t + ButtonTextHoldSec;
            // nextEvent_ stays on this event while playing waits; after Next() resumes, the set
            // flag makes pass() move on instead of pausing again. It is set before finish()
            // because a receiver may resume at once.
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
