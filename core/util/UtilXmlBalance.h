// Whether a document's tags pair up, and the mend for the one damage that can be mended without
// guessing: closing tags that close nothing open (a hand edit, a bad merge). Documents that keep a
// nested document verbatim must not keep an unbalanced one, or every later save carries the damage on
// into the document around it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct UtilXMLBalance {
    // Every element closes, innermost first, and no closing tag is left over.
    bool balanced = true;
    // Closing tags that do not close the element open at that point.
    int32_t strayClosings = 0;
    // When the stray closing tags are the only fault: the text without them, which balances.
    std::optional<QString> mended;
};

// Tags are matched by the first word of their text, ignoring case; "<?", "<!" and self-closing tags
// open nothing.
UtilXMLBalance Util_XMLCheckBalance(const QString &xml);
