/*
 * Gathers what went wrong or was unusual while a project was loaded, and turns it into one text
 * for the user. The Note methods append to a single list, `notes_`, in the order of the calls, and
 * some of them drop a call that has nothing to tell. Whole and Told only read that list: Whole
 * answers whether anything in it counts against the load, and Told merges notes of the same kind
 * and writes them out in a fixed order of kinds. A note's two numbers mean different things
 * depending on its kind.
 */
#include "xml/ProjectLoadReport.h"

#include "util/UtilXmlText.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

// Items lost are told from the outside in: a lost channel explains the events and effects it held.
constexpr std::array kOuterKindsFirst = {u"channel(s)", u"event(s)", u"effect chain(s)", u"effect(s)", u"mark(s)"};

// A kind that is not listed gets the array's size, 5, and so sorts after "mark(s)", which gets 4.
qsizetype rankOf(const QString &kind)
{
    const auto found = std::find_if(kOuterKindsFirst.begin(), kOuterKindsFirst.end(), [&](const char16_t *k) { return kind == QStringView(k); });
    return found - kOuterKindsFirst.begin();
}

// "a, b, c" for at most eight names, so that a file damaged throughout still gives a box that fits.
QString namesListed(const QStringList &names)
{
    constexpr qsizetype kNamed = 8;
    return names.mid(0, kNamed).join(QStringLiteral(", ")) + (names.size() > kNamed ? QStringLiteral(", ...") : QString());
}

// An element by its name and the one it stands in.
QString placed(QStringView elementName, QStringView where)
{
    return Util_TrimBlanks(elementName).toString() + QStringLiteral(" in ") + Util_TrimBlanks(where).toString();
}

} // namespace

void ProjectLoadReport::NoteValue(QStringView elementName)
{
    notes_.push_back(Note{Kind::Value, Util_TrimBlanks(elementName).toString(), 0, 0, {}});
}

void ProjectLoadReport::NoteReadByName(QStringView elementName)
{
    notes_.push_back(Note{Kind::ReadByName, Util_TrimBlanks(elementName).toString(), 0, 0, {}});
}

void ProjectLoadReport::NoteSecondRoot(QStringView masterName)
{
    notes_.push_back(Note{Kind::SecondRoot, Util_TrimBlanks(masterName).toString(), 0, 0, {}});
}

// The names are copied into the note, since NoteElementsNotRead may pass views into strings that
// live only as long as its own call.
void ProjectLoadReport::NoteUnread(QStringView elementName, QStringView where)
{
    notes_.push_back(Note{Kind::Unread, placed(elementName, where), 0, 0, {}});
}

void ProjectLoadReport::NoteRepeated(QStringView elementName, QStringView where)
{
    notes_.push_back(Note{Kind::Repeated, placed(elementName, where), 0, 0, {}});
}

// A negative loss is stored as 0, so it can't reduce the losses of other lists when Told adds them
// up. Two lists of 10 events, one of them with 2 lost, are told as 2 of 20.
void ProjectLoadReport::NoteLost(const QString &what, int64_t lost, int64_t stored, const QStringList &names)
{
    // Noted with nothing lost too, so that a loss is told against every item of its kind stored.
    if (lost > 0 || stored > 0)
        notes_.push_back(Note{Kind::Lost, what, std::max<int64_t>(lost, 0), stored, names});
}

// For this kind the note's count holds the stored number and its total the number found; Told
// writes them in that order.
void ProjectLoadReport::NoteCount(const QString &what, int64_t stored, int64_t found)
{
    if (stored != found)
        notes_.push_back(Note{Kind::Count, what, stored, found, {}});
}

void ProjectLoadReport::NoteNumbering(const QString &what)
{
    notes_.push_back(Note{Kind::Numbering, what, 0, 0, {}});
}

void ProjectLoadReport::NoteOutside(const QString &what, int64_t count)
{
    if (count > 0)
        notes_.push_back(Note{Kind::Outside, what, count, 0, {}});
}

void ProjectLoadReport::NoteKept(const QString &what, int64_t count)
{
    if (count > 0)
        notes_.push_back(Note{Kind::Kept, what, count, 0, {}});
}

void ProjectLoadReport::NoteLine(const QString &line)
{
    notes_.push_back(Note{Kind::Line, line, 0, 0, {}});
}

// Wrong numbering is noted only when the counts agree, and NoteCount adds nothing in that case, so
// a list gets one of the two notes at most. With 5 stored and 4 in the text only the mismatch is
// noted, even if look-ups had failed. Losses are measured against the items in the text, not the
// stored number.
void ProjectLoadReport::NoteList(const QString &what, int64_t stored, int64_t itemsInText, bool readAfterLookUps, int64_t unread)
{
    if (readAfterLookUps && stored == itemsInText)
        NoteNumbering(what);
    NoteCount(what, stored, itemsInText);
    NoteLost(what, unread, itemsInText);
}

// True for an empty report. Items kept as they are and lists noted with no loss don't count
// against the load, so Told can still return a line about kept items when this is true.
bool ProjectLoadReport::Whole() const
{
    return std::all_of(notes_.begin(), notes_.end(),
                       [](const Note &note) { return note.kind == Kind::Kept || (note.kind == Kind::Lost && note.count == 0); });
}

// Paragraphs are separated by a blank line, and the result is empty when no note has anything to
// tell. Nothing in the report changes, so it can be asked again.
QString ProjectLoadReport::Told() const
{
    // Sums by kind of item, in the order the kinds were first noted.
    struct Sum {
        int64_t count = 0;
        int64_t total = 0;
        QStringList names;
    };
    // QHash has no order of its own, so these lists hold the order in which the kinds of item were
    // first noted.
    QHash<Kind, QStringList> kinds;
    QHash<Kind, QHash<QString, Sum>> sums;
    QHash<Kind, QStringList> named; // Value, ReadByName, SecondRoot, Unread, Repeated: the names, each once
    QStringList lines;
    for (const Note &note : notes_) {
        switch (note.kind) {
        case Kind::Value:
        case Kind::ReadByName:
        case Kind::SecondRoot:
        case Kind::Unread:
        case Kind::Repeated:
            // Names differing only in case are listed once, in the spelling noted first. Unread
            // and repeated elements carry their place in the name, so the same element in two
            // different places is listed twice.
            if (!named[note.kind].contains(note.what, Qt::CaseInsensitive))
                named[note.kind] << note.what;
            break;
        case Kind::Line:
            if (!lines.contains(note.what))
                lines << note.what;
            break;
        // Lost, Count, Numbering, Outside and Kept notes end up here. Their item names are
        // compared exactly, so two spellings would give two separate sums.
        default: {
            if (!kinds[note.kind].contains(note.what))
                kinds[note.kind] << note.what;
            // The first note of a kind creates its sum with zeros; later ones add to it.
            Sum &sum = sums[note.kind][note.what];
            sum.count += note.count;
            sum.total += note.total;
            sum.names += note.names;
            break;
        }
        }
    }

    QStringList told;
    QStringList lostKinds = kinds.value(Kind::Lost);
    // The sort must be stable: kinds that rankOf does not list all share one rank and keep the
    // order they were noted in.
    std::stable_sort(lostKinds.begin(), lostKinds.end(), [](const QString &a, const QString &b) { return rankOf(a) < rankOf(b); });
    for (const QString &kind : lostKinds) {
        const Sum &sum = sums[Kind::Lost][kind];
        // Lists read in full have served their purpose by raising the total; a kind with no loss
        // at all gets no line.
        if (sum.count == 0)
            continue;
        QString line = QStringLiteral("Error loading %1 of %2 %3").arg(sum.count).arg(sum.total).arg(kind);
        if (!sum.names.isEmpty())
            line += QStringLiteral(":\r\n") + sum.names.join(QStringLiteral("\r\n"));
        told << line;
    }
    for (const QString &kind : kinds.value(Kind::Outside))
        told << QStringLiteral("%1 %2 stored outside their list were read into it").arg(sums[Kind::Outside][kind].count).arg(kind);
    for (const QString &kind : kinds.value(Kind::Kept))
        told << QStringLiteral("%1 %2 were kept as they are").arg(sums[Kind::Kept][kind].count).arg(kind);
    for (const QString &kind : kinds.value(Kind::Numbering))
        told << QStringLiteral("Some %1 were stored under a wrong number; all were read").arg(kind);
    for (const QString &kind : kinds.value(Kind::Count)) {
        const Sum &sum = sums[Kind::Count][kind];
        told << QStringLiteral("The number of %1 stored (%2) does not match the %3 found").arg(kind).arg(sum.count).arg(sum.total);
    }
    // A heading is written only when there is a name to put after it. The same holds for the four
    // kinds below.
    if (named.contains(Kind::Value))
        told << QStringLiteral("Values that could not be read: ") + namesListed(named[Kind::Value]);
    if (named.contains(Kind::ReadByName))
        told << QStringLiteral("Elements written with attributes were read by their names: ") + namesListed(named[Kind::ReadByName]);
    if (named.contains(Kind::SecondRoot))
        told << QStringLiteral("A second document written in the same element was not read as a whole: ") + namesListed(named[Kind::SecondRoot]);
    if (named.contains(Kind::Unread))
        told << QStringLiteral("Elements that were not read: ") + namesListed(named[Kind::Unread]);
    if (named.contains(Kind::Repeated))
        told << QStringLiteral("Elements written twice in one place, of which only the first was read: ") + namesListed(named[Kind::Repeated]);
    // Free lines come last, each text once, in the order they were first noted.
    told << lines;
    return told.join(QStringLiteral("\r\n\r\n"));
}
