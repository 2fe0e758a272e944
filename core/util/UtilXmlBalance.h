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
    // Closing tags that do not close the element open at that point.
    int32_t strayClosings = 0;
    // When the stray closing tags are the only fault: the text without them, which balances.
    std::optional<QString> mended;
    // Whether the mended text is sure to hold every element where the writer put it. It is not when a
    // stray closing tag may instead be the real one of an element that an earlier, stray, closing tag
    // ended too soon: what stood between them is then read outside the element it belonged to.
    bool mendKeepsAll = false;

    struct Stray {
        qsizetype at = 0;
        qsizetype length = 0;
        // The opening tags' texts of the elements open at that point, outermost first (lower case,
        // blanks collapsed), for a caller to tell where the damage lies.
        QStringList openPath;
        bool keepsAll = true;
    };
    std::vector<Stray> strays;
};

// Tags are matched by the first word of their text, ignoring case; "<?", "<!" and self-closing tags
// open nothing.
UtilXMLBalance Util_XMLCheckBalance(const QString &xml);
