// What a load of stored documents could not take as it stood. A loader that must tell the user about
// damage (the project's) opens a scope around its load; while it is open, the reader notes every
// element that is there but whose value cannot become the type asked for, and the list loaders note
// items they could not read and counts that disagree with the items the text holds. Outside a scope
// nothing is noted, so settings, presets and the clipboard read as they always did.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

class UTIL_XMLLoadNotes {
public:
    enum class Kind {
        // An element whose value did not read: `what` is its name.
        Value,
        // Items of a list that were not read: `what` names the items ("effect(s)"), `count` how many
        // of `total` stored.
        Lost,
        // A list whose stored count disagrees with the items the text holds, all of which were read:
        // `count` is the stored number, `total` the items found.
        Count,
        // Items stored under a number given twice or out of order, all of which were read.
        Numbering,
    };
    struct Note {
        Kind kind = Kind::Value;
        QString what;
        int64_t count = 0;
        int64_t total = 0;
    };

    // Opens a scope on this thread; the innermost open scope takes the notes.
    UTIL_XMLLoadNotes();
    ~UTIL_XMLLoadNotes();
    UTIL_XMLLoadNotes(const UTIL_XMLLoadNotes &) = delete;
    UTIL_XMLLoadNotes &operator=(const UTIL_XMLLoadNotes &) = delete;

    static bool Open();
    // The name is noted without the blanks around it.
    static void NoteValue(QStringView elementName);
    static void NoteLost(const QString &what, int64_t lost, int64_t stored);
    static void NoteCount(const QString &what, int64_t stored, int64_t found);
    static void NoteNumbering(const QString &what);
    // A list loader's notes together: the numbering when items had to be read after the lookups though
    // the stored count was right, the count against the items the text holds, and the items not read.
    static void NoteList(const QString &what, int64_t stored, int64_t itemsInText, bool readAfterLookUps, int64_t unread);

    const std::vector<Note> &Notes() const { return notes_; }

private:
    static void add(Note note);

    std::vector<Note> notes_;
    UTIL_XMLLoadNotes *outer_ = nullptr;
};
