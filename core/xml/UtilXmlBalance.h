// Whether a document's tags pair up, and the mend for the one damage that can be mended without
// guessing: closing tags that close nothing open (a hand edit, a bad merge). Documents that keep a
// nested document verbatim must not keep an unbalanced one, or every later save carries the damage on
// into the document around it.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct UtilXMLBalance {
    // Every element closes, innermost first, and no closing tag is left over.
    bool balanced = true;
    // Closing tags left out by the mend.
    int32_t strayClosings = 0;
    // When the stray closing tags are the only fault: the text without them, which balances.
    std::optional<QString> mended;
    // Whether the mended text is sure to hold every element where the writer put it. It is not when a
    // stray closing tag may instead be the real one of an element that an earlier, stray, closing tag
    // ended too soon: what stood between them is then read outside the element it belonged to.
    bool mendKeepsAll = false;
    // Checked for the first element only: just after that element's closing tag, as the mend leaves
    // it; -1 when it never closes (and in the other scope).
    qsizetype rootEnd = -1;

    struct Stray {
        qsizetype at = 0;
        qsizetype length = 0;
        // The opening tags' texts of the elements open at that point, outermost first (lower case,
        // blanks collapsed), for a caller to tell where the damage lies.
        QStringList openPath;
        bool keepsAll = true;
    };
    // In the order they stand in the text.
    std::vector<Stray> strays;
};

enum class UtilXMLBalanceScope {
    WholeText,
    // The text up to the end of its first element; what follows is the caller's to judge.
    FirstElement,
};

// Tags are matched by the first word of their text, ignoring case; "<?", "<!" and self-closing tags
// open nothing.
//
// A closing tag that does not close the element open at its point is left out, with one exception. When
// an element of its name closed earlier in the element now open, held elements of its own, and other
// elements stand between that closing and this one, either closing may be the stray: the earlier one,
// ending its element too soon, or this one. Left out, the earlier one keeps what stands between inside
// the element it closed early, where a reader still finds it (a reader looks its elements up at any
// depth), while leaving this one out would keep them outside the element, where the element's own reader
// never sees them, and cut the element's document short; so the earlier one is left out. An element
// that held no elements (a value) is never made to hold them: its value would be lost.
UtilXMLBalance Util_XMLCheckBalance(const QString &xml, UtilXMLBalanceScope scope = UtilXMLBalanceScope::WholeText);
