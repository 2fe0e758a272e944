#include "xml/UTIL_XMLLoadNotes.h"

#include "util/UtilXmlText.h"

namespace {

thread_local UTIL_XMLLoadNotes *innermost = nullptr;

} // namespace

UTIL_XMLLoadNotes::UTIL_XMLLoadNotes() : outer_(innermost)
{
    innermost = this;
}

UTIL_XMLLoadNotes::~UTIL_XMLLoadNotes()
{
    innermost = outer_;
}

bool UTIL_XMLLoadNotes::Open()
{
    return innermost != nullptr;
}

void UTIL_XMLLoadNotes::add(Note note)
{
    if (innermost)
        innermost->notes_.push_back(std::move(note));
}

void UTIL_XMLLoadNotes::NoteValue(QStringView elementName)
{
    // Named only while a scope is open: most reads are not noted at all.
    if (innermost)
        add(Note{Kind::Value, Util_TrimBlanks(elementName).toString(), 0, 0});
}

void UTIL_XMLLoadNotes::NoteLost(const QString &what, int64_t lost, int64_t stored)
{
    if (lost > 0)
        add(Note{Kind::Lost, what, lost, stored});
}

void UTIL_XMLLoadNotes::NoteCount(const QString &what, int64_t stored, int64_t found)
{
    if (stored != found)
        add(Note{Kind::Count, what, stored, found});
}

void UTIL_XMLLoadNotes::NoteNumbering(const QString &what)
{
    add(Note{Kind::Numbering, what, 0, 0});
}

void UTIL_XMLLoadNotes::NoteList(const QString &what, int64_t stored, int64_t itemsInText, bool readAfterLookUps, int64_t unread)
{
    if (readAfterLookUps && stored == itemsInText)
        NoteNumbering(what);
    NoteCount(what, stored, itemsInText);
    NoteLost(what, unread, itemsInText);
}
