// What one load of a project's documents could not take as it stood, and the one report the user is
// shown of it. The load owns the report and hands it to every loader and reader of its documents,
// which note into it what they skip, lose or read otherwise than it was written; loaders and readers
// given none (settings, presets, the clipboard, a single undo entry) note nothing.
//
// A load is whole when nothing was noted but items kept exactly as they were stored. Only a whole
// load lets the unused takes be swept, and only a load that was not whole has the first save over
// its file keep the file as it was: whatever a loader skipped may still name a take there. Nothing
// else decides it: a dialog shown during the load (a missing audio file) is not damage of the file.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

class ProjectLoadReport {
public:
    enum class Kind {
        // An element whose value did not read as its type: `what` is its name.
        Value,
        // An element found by its name only, its opening tag carrying attributes no reader knows:
        // read, but the attributes are gone from the next save. `what` is its name.
        ReadByName,
        // A second document of the master element's name written after the first in the same element:
        // lookups read the first, and items of lists found anywhere. `what` is the master's name.
        SecondRoot,
        // An element its loader does not read: one no loader knows, or one a loader reads by name
        // written after a self-closing tag (which ends the lookups) or closing itself. `what` is its
        // name and where it stands ("Gain in Event_Wave_Class").
        Unread,
        // A second element of a name its loader reads once, in the same place: the first is read.
        // `what` as for Unread.
        Repeated,
        // Items not read: `what` names the items ("effect(s)"), `count` how many of `total` stored,
        // `names` describes the ones that can be named (a channel by its number and title). Noted with
        // none lost as well, so that a loss is told against all the items of its kind.
        Lost,
        // A list whose stored count (`count`) disagrees with the items the text holds (`total`), all
        // of which were read.
        Count,
        // Items stored under a number given twice or out of order, all of which were read.
        Numbering,
        // Items stored outside the list that holds them, read into it: `count` of `what`.
        Outside,
        // Items kept exactly as they were stored without being understood (written back by the next
        // save): `count` of `what`. The only note a whole load may have.
        Kept,
        // Damage told in a line of its own (`what`), after everything above.
        Line,
    };
    struct Note {
        Kind kind = Kind::Value;
        QString what;
        int64_t count = 0;
        int64_t total = 0;
        QStringList names;
    };

    // The name is noted without the blanks around it.
    void NoteValue(QStringView elementName);
    void NoteReadByName(QStringView elementName);
    void NoteSecondRoot(QStringView masterName);
    // `where`: the name of the element it stands in.
    void NoteUnread(QStringView elementName, QStringView where);
    void NoteRepeated(QStringView elementName, QStringView where);
    void NoteLost(const QString &what, int64_t lost, int64_t stored, const QStringList &names = {});
    void NoteCount(const QString &what, int64_t stored, int64_t found);
    void NoteNumbering(const QString &what);
    void NoteOutside(const QString &what, int64_t count);
    void NoteKept(const QString &what, int64_t count);
    void NoteLine(const QString &line);
    // A list loader's notes together: the numbering when items had to be read after the lookups though
    // the stored count was right, the count against the items the text holds, and the items not read.
    void NoteList(const QString &what, int64_t stored, int64_t itemsInText, bool readAfterLookUps, int64_t unread);

    const std::vector<Note> &Notes() const { return notes_; }
    // Nothing noted but items kept as they were (and lists of which nothing was lost).
    bool Whole() const;
    // The text of the one box: a paragraph per kind of problem, items lost first (outermost kinds of
    // item first), then what was read otherwise than written, then lines of their own; empty when
    // nothing was noted.
    QString Told() const;

private:
    std::vector<Note> notes_;
};
