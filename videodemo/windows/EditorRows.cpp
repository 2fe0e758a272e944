/*
 * Turns script events into the text of the editor's rows, formats and reads back the numbers in
 * its value boxes, and works out a time for an event from its place in the chain. The functions
 * keep no state: each result depends on the arguments, and the script is only read.
 */
#include "windows/EditorRows.h"

#include "model/ScriptDocument.h"
#include "model/TimeText.h"

namespace plivet {

QString formatRowValue(double value)
{
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3", then ".3". Very small values
    // come out in exponent form, such as "1e-05", and have no leading zero to strip.
    QString text = QString::number(value, 'g', 15);
    // The point is part of the match, so a plain "0" stays "0" instead of becoming empty.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

QString formatFieldValue(double value)
{
    return QString::number(value, 'g', 15);
}

QString eventRowText(const ScriptEventRecord &event)
{
    // A negative time means the event has no fixed time of its own, hence the dashes.
    const QString time = event.Time >= 0 ? QLatin1Char('<') + Module1_Time_Format(event.Time, false) + QLatin1Char('>')
                                         : QStringLiteral("<--:--.->");
    QString text = event.Payload.Text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" - "));
    switch (event.Kind) {
    case EventKind_PauseVideo:
        // Zero or less shows no brackets, as there is no pause length to give.
        return time + (event.Payload.Value > 0 ? "Pause video [" + formatRowValue(event.Payload.Value) + "]"
                                               : QStringLiteral("Pause video"));
    case EventKind_ResumeVideo:
        return time + "Resume video";
    case EventKind_Bookmark:
        return time + "Bookmark: " + event.BookmarkName;
    case EventKind_Text:
        return time + "Text [" + formatRowValue(event.Payload.Value) + "]: " + text;
    case EventKind_SkipSeconds:
        return time + "Skip seconds [" + formatRowValue(event.Payload.Value) + "]";
    case EventKind_TextButton:
        return time + "Text [button]: " + text;
    default:
        return time + "Unknown event (" + QString::number(event.Kind) + ")";
    }
}

double boxNumber(const QString &text)
{
    return leadingNumber(text.trimmed());
}

double timeFromNeighbours(const ScriptDocument &script, int slot)
{
    const ScriptEventRecord &event = script.at(slot);
    const int prev = event.PrevID == NoLinkID ? -1 : script.Events_FindByID(event.PrevID);
    const int next = event.NextID == NoLinkID ? -1 : script.Events_FindByID(event.NextID);
    // Being first wins over any following event: the result is 0 even when the next one has a
    // time.
    if (prev < 0)
        return 0.0;
    const double prevTime = script.at(prev).Time;
    // A last event after one at 12 s gets 17 s.
    if (next < 0)
        return prevTime >= 0 ? prevTime + 5.0 : -1.0;
    const double nextTime = script.at(next).Time;
    // Neighbours at 10 and 20 s give 15; if either is negative, there is no midpoint to take.
    if (prevTime >= 0 && nextTime >= 0)
        return prevTime + (nextTime - prevTime) / 2.0;
    return -1.0;
}

} // namespace plivet
