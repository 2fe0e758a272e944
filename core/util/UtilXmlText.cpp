// Entities and blank handling for the XML dialect, in single passes (documents of a project can be
// megabytes, read element by element).
#include "util/UtilXmlText.h"

#include <QRegularExpression>
#include <QSet>

#include <vector>

// Converts text to and from the dialect's entities, trims and collapses blanks, and scans markup
// for elements by name without building a tree. The list functions build on one another:
// Util_XMLItems cuts out balanced elements, Util_XMLItemsFoundByNumber marks those a lookup by
// number reaches, Util_XMLReadItemsNotFound hands over the others, and Util_XMLReadList runs the
// lookups first and turns to that only when they fall short. The scans take "<" and ">" as plain
// characters, so a raw ">" ends a tag wherever it stands.
QString Util_XMLEscape(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// One left-to-right pass decodes exactly what replacing "&lt;", "&gt;", "&apos;", "&quot;" and then
// "&amp;" would: no replacement produces an "&", so no decoded text can start another entity.
QString Util_XMLUnescape(QStringView text)
{
    // No entity here is the start of another, so the order of the table does not affect the
    // result.
    static const struct {
        QLatin1String entity;
        QChar ch;
    } entities[] = {
        {QLatin1String("&lt;"), QLatin1Char('<')},   {QLatin1String("&gt;"), QLatin1Char('>')},
        {QLatin1String("&apos;"), QLatin1Char('\'')}, {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&amp;"), QLatin1Char('&')},
    };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, amp - i);
        i = amp;
        bool decoded = false;
        for (const auto &e : entities) {
            if (text.mid(i).startsWith(e.entity)) {
                out += e.ch;
                // Steps over the whole entity, so the "lt;" left of "&amp;lt;" is copied as plain
                // text and not decoded again.
                i += e.entity.size();
                decoded = true;
                break;
            }
        }
        // An "&" that starts none of the five entities stays as it is; moving on by one keeps the
        // loop from meeting it again.
        if (!decoded) {
            out += QLatin1Char('&');
            ++i;
        }
    }
    return out;
}

QString Util_FirstWord(QStringView text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return (blank < 0 ? text : text.left(blank)).toString();
}

// The result is a view into the caller's text and must not outlive it. Text of blanks alone gives
// an empty view.
QStringView Util_TrimBlanks(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString Util_CollapseSpaces(QStringView text)
{
    const QStringView trimmed = Util_TrimBlanks(text);
    QString out;
    out.reserve(trimmed.size());
    bool previousBlank = false;
    for (QChar c : trimmed) {
        const bool blank = c == QLatin1Char(' ');
        if (!(blank && previousBlank))
            out += c;
        previousBlank = blank;
    }
    return out;
}

namespace {

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether `text` starts with `prefix`, ignoring case as Qt does; ASCII, nearly always met, is compared
// here without Qt's general case folding.
bool startsWithIgnoringCase(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const char16_t a = text[i].unicode(), b = prefix[i].unicode();
        // Case folding can pair a non-ASCII character with an ASCII one (the Kelvin sign with
        // "k"), so Qt compares the whole prefix afresh as soon as either side leaves ASCII.
        if (a >= 0x80 || b >= 0x80)
            return text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
        if (asciiLower(a) != asciiLower(b))
            return false;
    }
    return true;
}

} // namespace

// Counts nested elements too, because the scan resumes right after each opening tag:
// "<a><a>x</a></a>" gives 2 for "a".
int32_t Util_XMLCountFilledElements(QStringView xml, QStringView name)
{
    const QString open = QLatin1Char('<') + name.toString();
    const QString close = QStringLiteral("</") + name.toString();
    // Nearly every "<" starts an element of another name: when the character after it and the name's
    // first one are both ASCII, comparing them folded rules such a tag out at once; anything else takes
    // the full comparison.
    const char16_t nameFirst = name.isEmpty() ? 0 : name.front().unicode();
    // An empty name leaves nameFirst at 0, which turns the shortcut off.
    const bool quickCheck = nameFirst > 0 && nameFirst < 0x80;
    const char16_t nameFirstLower = asciiLower(nameFirst);
    int32_t count = 0;
    qsizetype at = 0;
    while ((at = xml.indexOf(QLatin1Char('<'), at)) >= 0) {
        if (quickCheck && at + 1 < xml.size()) {
            const char16_t c = xml[at + 1].unicode();
            if (c < 0x80 && asciiLower(c) != nameFirstLower) {
                ++at;
                continue;
            }
        }
        if (!startsWithIgnoringCase(xml.mid(at), open)) {
            ++at;
            continue;
        }
        const qsizetype afterName = at + open.size();
        // "<NameX" is another element.
        if (afterName < xml.size() && xml[afterName] != QLatin1Char(' ') && xml[afterName] != QLatin1Char('>')
            && xml[afterName] != QLatin1Char('/')) {
            at = afterName;
            continue;
        }
        const qsizetype gt = xml.indexOf(QLatin1Char('>'), afterName);
        if (gt < 0)
            break;
        // Skips tabs and line breaks as well as spaces, so an element holding just a line break
        // counts as empty.
        qsizetype next = gt + 1;
        while (next < xml.size() && xml[next].isSpace())
            ++next;
        if (xml[gt - 1] != QLatin1Char('/') && !startsWithIgnoringCase(xml.mid(next), close))
            ++count;
        at = gt + 1;
    }
    return count;
}

// Returns the outermost elements of the name; nested ones stay inside their content. An element
// that never closes keeps the depth above zero, so neither it nor anything after it is returned.
std::vector<UtilXMLItem> Util_XMLItems(QStringView xml, QStringView name)
{
    // Matched against the lower-cased tag. Twelve digits at most always fit the 64-bit index; a
    // longer or negative number does not match and leaves -1.
    static const QRegularExpression itemNumber(QStringLiteral("\\bitem\\s*=\\s*\"\\s*(\\d{1,12})\\s*\""));
    std::vector<UtilXMLItem> items;
    UtilXMLItem open;
    int depth = 0;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = xml.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            break;
        const qsizetype gt = xml.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0)
            break;
        pos = gt + 1;
        const bool closing = lt + 1 < gt && xml[lt + 1] == QLatin1Char('/');
        const QString text = Util_CollapseSpaces(xml.mid(closing ? lt + 2 : lt + 1, gt - lt - (closing ? 2 : 1))).toLower();
        // Self-closing tags leave the depth alone and yield no item, whereas "<a></a>" yields one
        // with empty content.
        if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
            continue;
        if (closing) {
            // The depth is lowered last, once the name has matched, and never below zero, so a
            // stray closing tag is passed over.
            if (depth > 0 && text.compare(name, Qt::CaseInsensitive) == 0 && --depth == 0) {
                open.content = xml.mid(open.index, lt - open.index).toString();
                // Until here index held the content's start; it must be reset before the number is
                // read, or a tag without one would keep that position.
                open.index = -1;
                const QRegularExpressionMatch number = itemNumber.match(open.tag);
                if (number.hasMatch())
                    open.index = number.captured(1).toLongLong();
                items.push_back(std::move(open));
                open = UtilXMLItem();
            }
            continue;
        }
        if (Util_FirstWord(text).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (depth++ == 0) {
            open.tag = text;
            open.index = gt + 1; // where the content starts, until it is cut out
        }
    }
    return items;
}

std::vector<bool> Util_XMLItemsFoundByNumber(const std::vector<UtilXMLItem> &items, int64_t lookedUpFrom, int64_t lookedUpTo)
{
    std::vector<bool> found(items.size(), false);
    QSet<QString> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        // A lookup by tag stops at the first match, so later items with the same tag stay marked
        // as not found.
        if (seen.contains(items[i].tag))
            continue;
        seen.insert(items[i].tag);
        // The lookup asks for the number in plain decimal digits.
        const QString plain = Util_FirstWord(items[i].tag) + QStringLiteral(" item=\"%1\"").arg(items[i].index);
        // The tag must be exactly the name and the plain number: item="07" reads as 7 but differs
        // from item="7", so it counts as not found.
        found[i] = items[i].index >= lookedUpFrom && items[i].index < lookedUpTo && items[i].tag == plain;
    }
    return found;
}

int32_t Util_XMLReadItemsNotFound(QStringView xml, QStringView name, int64_t lookedUpFrom, int64_t lookedUpTo,
                                  const std::function<void(const UtilXMLItem &)> &read)
{
    const std::vector<UtilXMLItem> items = Util_XMLItems(xml, name);
    const std::vector<bool> found = Util_XMLItemsFoundByNumber(items, lookedUpFrom, lookedUpTo);
    int32_t handed = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        // Just spaces are trimmed here, so content made of a line break is still handed over.
        if (found[k] || Util_TrimBlanks(items[k].content).isEmpty())
            continue;
        read(items[k]);
        ++handed;
    }
    return handed;
}

UtilXMLListRead Util_XMLReadList(QStringView xml, QStringView name, int64_t from, int64_t to, int64_t itemsInText,
                                 const std::function<std::optional<QString>(int64_t)> &lookUp,
                                 const std::function<void(const QString &)> &read)
{
    UtilXMLListRead result;
    int64_t number = from;
    for (; number < to && result.found < itemsInText; ++number) {
        const std::optional<QString> content = lookUp(number);
        if (!content)
            continue;
        // Counts every number that has content stored, even an empty text.
        ++result.found;
        read(*content);
    }
    // Falling short means the numbers ran out, so the range passed on is exactly the one looked
    // up. With from 0, to 3 and three items numbered 0, 1 and 7, the lookups find two and item 7,
    // outside the range, is read afterwards.
    if (result.found < itemsInText)
        result.foundAfter = Util_XMLReadItemsNotFound(xml, name, from, number, [&](const UtilXMLItem &item) { read(item.content); });
    return result;
}
