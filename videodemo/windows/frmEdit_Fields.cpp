// The fields of the current event; a typed time is applied after a pause in typing.
#include "windows/frmEdit.h"

#include "model/ScriptDocument.h"
#include "model/TimeText.h"
#include "model/VideoDemoFile.h"
#include "windows/EditorRows.h"
#include "windows/PlivetApp.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

namespace plivet {

namespace {

// Texts keep CR LF line ends in the script, the box shows plain line feeds.
QString boxText(const QString &scriptText)
{
    // The replacement runs on a copy, so the stored script text keeps its CR LF.
    return QString(scriptText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString scriptText(const QString &boxText)
{
    // Existing pairs are reduced to LF first; otherwise the second replacement would turn CR LF
    // into CR CR LF.
    QString text = boxText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

} // namespace

// While fillingFields_ is set, fieldEditTarget returns null, so change handlers set off by these
// setters neither push an undo snapshot nor write back into the script.
void frmEdit::loadCurrentEvent()
{
    const int slot = app_.script().Events_FindByID(currentEventID());
    if (slot < 0)
        return;
    const ScriptEventRecord &event = app_.script().at(slot);
    fillingFields_ = true;
    bool textOn = false, valueOn = false;
    switch (event.Kind) {
    case EventKind_PauseVideo:
    case EventKind_SkipSeconds:
        text2_->setText(formatFieldValue(event.Payload.Value));
        valueOn = true;
        break;
    case EventKind_Bookmark:
        text1_->setPlainText(boxText(event.BookmarkName));
        textOn = true;
        break;
    case EventKind_Text:
    case EventKind_TextButton:
        text1_->setPlainText(boxText(event.Payload.Text));
        text2_->setText(formatFieldValue(event.Payload.Value));
        textOn = valueOn = true;
        break;
    default:
        break;
    }
    // A box the event's kind does not use keeps its previous contents and is only disabled.
    text1_->setEnabled(textOn);
    text2_->setEnabled(valueOn);
    text3_->setText(Module1_Time_Format(event.Time, true));
    fillingFields_ = false;
}

// The gate for all three field handlers: null means nothing may be written. The snapshot is taken
// before the pointer is handed out, so undo holds the values from before the edit.
ScriptEventRecord *frmEdit::fieldEditTarget()
{
    if (fillingFields_ || !list_->currentItem())
        return nullptr;
    gatherUndo();
    ScriptDocument &script = app_.script();
    const int slot = script.Events_FindByID(currentEventID());
    return slot < 0 ? nullptr : &script.at(slot);
}

void frmEdit::text1Changed()
{
    ScriptEventRecord *edited = fieldEditTarget();
    if (!edited)
        return;
    ScriptEventRecord &event = *edited;
    if (event.Kind == EventKind_Bookmark)
        event.BookmarkName = scriptText(text1_->toPlainText());
    else if (event.Kind == EventKind_Text || event.Kind == EventKind_TextButton)
        event.Payload.Text = scriptText(text1_->toPlainText());
    UpdateList(event.ID, false, false);
}

void frmEdit::text2Changed()
{
    ScriptEventRecord *edited = fieldEditTarget();
    if (!edited)
        return;
    ScriptEventRecord &event = *edited;
    // The limits depend on the kind: a box number of -3 is stored as -1 for a pause, 0.05 for a
    // skip and 1 for the others. The box itself keeps what was typed.
    const double v = std::min(boxNumber(text2_->text()), kMaxSeconds);
    if (event.Kind == EventKind_PauseVideo)
        event.Payload.Value = v >= 0 ? v : -1;
    else if (event.Kind == EventKind_SkipSeconds)
        event.Payload.Value = v >= 0.05 ? v : 0.05;
    else
        event.Payload.Value = v >= 0 ? v : 1;
    UpdateList(event.ID, false, false);
}

// The time is not written yet, because each keystroke could re-sort the list. The event's ID is
// kept with the text, so the time still reaches the right event if the current row changes first.
void frmEdit::text3Changed()
{
    if (!fieldEditTarget())
        return;
    pendingTimeID_ = currentEventID();
    pendingTimeText_ = text3_->text();
    text3UpdateList_.stop();
    text3UpdateList_.start();
}

// The timer must stop before UpdateList, which ends in listClick: with the timer still active,
// listClick would call this method again.
void frmEdit::applyPendingTime()
{
    text3UpdateList_.stop();
    ScriptDocument &script = app_.script();
    const int slot = script.Events_FindByID(pendingTimeID_);
    if (slot < 0 || list_->count() == 0)
        return;
    const double t = std::min(Module1_Time_Parse(pendingTimeText_), kMaxSeconds);
    // Every negative time becomes -1, so -0.2 and -7 are stored alike.
    script.at(slot).Time = t < 0 ? -1.0 : t;
    script.Events_SortByTime(pendingTimeID_);
    UpdateList(NoEvent, false, false);
}

// Only the box is rewritten here, without limits: subtracting from 0 puts -1 in it, or -3 with
// Shift. text2Changed holds the limits.
void frmEdit::stepValue(bool subtract)
{
    const double step = IsShiftDown() ? 3 : 1;
    const double v = boxNumber(text2_->text());
    text2_->setText(formatFieldValue(subtract ? v - step : v + step));
}

void frmEdit::stepTime(bool subtract)
{
    const double step = IsShiftDown() ? 5 : 1;
    const double t = Module1_Time_Parse(text3_->text());
    text3_->setText(Module1_Time_Format(subtract ? t - step : t + step, true));
}

void frmEdit::cursorClicked()
{
    text3_->setText(Module1_Time_Format(lastVideoPos_, false));
}

} // namespace plivet
