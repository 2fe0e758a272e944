// Text helpers of the XML dialect: the five entities, the first word of a tag and blank collapsing.
// "Blank" means the space character only, as VB's Trim understands it.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// "&" first, then < > ' " to their entities.
QString Util_XMLEscape(QStringView text);

// The five entities back to their characters, each occurrence decoded once, so that "&amp;lt;" gives
// "&lt;" and Util_XMLUnescape(Util_XMLEscape(t)) == t for every text.
QString Util_XMLUnescape(QStringView text);

// The text before its first blank; all of it when it has none; empty when it begins with a blank.
QString Util_FirstWord(QStringView text);

// Leading and trailing blanks removed, every run of blanks reduced to one.
QString Util_CollapseSpaces(QStringView text);

// VB's Trim: leading and trailing blanks (spaces only; tabs stay).
QStringView Util_TrimBlanks(QStringView text);

// How many elements named `name` (ignoring case, at any depth) have content in the text: those that
// neither close themselves nor close at once (blanks between count as nothing). A loader stops looking
// up numbered items once it has found this many, whatever count the document claims.
int32_t Util_XMLCountFilledElements(QStringView xml, QStringView name);

// The elements named `name` (the first word of their opening tag, ignoring case), empty ones
// included, in document order, each balanced against nested elements of its name as the reader balances them.
// A list loader that finds fewer items by their numbers than the text holds (numbers given twice,
// beyond the stored count, or written otherwise) reads the rest from here.
struct UtilXMLItem {
    // The opening tag's text as lookups compare it: lower case, blanks collapsed.
    QString tag;
    // The number of its `item` attribute; -1 when it has none that reads.
    int64_t index = -1;
    QString content;
};
std::vector<UtilXMLItem> Util_XMLItems(QStringView xml, QStringView name);

// Whether an item of `items` is the one a lookup of its number finds: the first with its tag, and its
// number below `lookedUpTo` (the numbers a loader looked up).
std::vector<bool> Util_XMLItemsFoundByNumber(const std::vector<UtilXMLItem> &items, int64_t lookedUpFrom, int64_t lookedUpTo);

// The rest of a list after its loader looked its items up by the numbers lookedUpFrom..lookedUpTo-1:
// each item named `name` that those lookups did not find and that holds something goes to `read`, in
// document order. The number handed over.
int32_t Util_XMLReadItemsNotFound(QStringView xml, QStringView name, int64_t lookedUpFrom, int64_t lookedUpTo,
                                  const std::function<void(const UtilXMLItem &)> &read);

// A list its loader looks up by the numbers from..to-1: `lookUp` gives the content stored under a
// number, or nothing when none is there, and the lookups stop once `itemsInText` items were found.
// When fewer were, the rest follow as Util_XMLReadItemsNotFound hands them over. Each item's content
// goes to `read`, in that order.
struct UtilXMLListRead {
    // Items found by their numbers.
    int64_t found = 0;
    // Items handed over after the lookups.
    int32_t foundAfter = 0;
};
UtilXMLListRead Util_XMLReadList(QStringView xml, QStringView name, int64_t from, int64_t to, int64_t itemsInText,
                                 const std::function<std::optional<QString>(int64_t)> &lookUp,
                                 const std::function<void(const QString &)> &read);
