// Lookup, master-tag stripping and value conversion of the XML reader.
#include "xml/UTIL_XMLRead.h"

#include "seams/UiSeams.h"
#include "util/UtilXmlText.h"
#include "vb/NumberText.h"
#include "vb/Rounding.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Converting what was read into the caller's variable follows VB's assignment of a Variant: numbers
// round half to even into whole types, Booleans are -1/0, texts must be numbers as a whole.
std::optional<double> contentAsNumber(const QString &text)
{
    const QStringView t = Util_TrimBlanks(text);
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return -1.0;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return 0.0;
    return vb::TryCDbl(t);
}

// A tag's text as the index keys it: blanks trimmed, runs of blanks collapsed, lower case. Tag texts are
// nearly always ASCII, which is done in one pass into one string; anything else takes Qt's lower-casing.
QString indexKey(QStringView raw)
{
    const QStringView trimmed = Util_TrimBlanks(raw);
    QString key(trimmed.size(), Qt::Uninitialized);
    QChar *out = key.data();
    qsizetype length = 0;
    bool previousBlank = false;
    for (QChar c : trimmed) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return Util_CollapseSpaces(trimmed).toLower();
        const bool blank = u == u' ';
        if (!(blank && previousBlank))
            out[length++] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
        previousBlank = blank;
    }
    key.truncate(length);
    return key;
}

// The first word of an index key; the key itself (shared, not copied) when it is one word.
QString firstWordOf(const QString &key)
{
    const qsizetype blank = key.indexOf(QLatin1Char(' '));
    return blank < 0 ? key : key.left(blank);
}

} // namespace

void UTIL_XMLRead::SetXMLString(const QString &wString)
{
    if (documentSet_) {
        corvanta::MsgBox(QStringLiteral("UTIL_XMLRead::SetXMLString (Property)\r\nXml string already set"));
        return;
    }
    // One pass: line breaks dropped, and the first "<?" of what remains noted on the way.
    QString doc(wString.size(), Qt::Uninitialized);
    QChar *out = doc.data();
    qsizetype length = 0;
    qsizetype declStart = -1;
    for (const QChar c : wString) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n')
            continue;
        if (u == u'?' && declStart < 0 && length > 0 && out[length - 1] == QLatin1Char('<'))
            declStart = length - 1;
        out[length++] = c;
    }
    doc.truncate(length);
    if (declStart >= 0) {
        const qsizetype declEnd = doc.indexOf(QLatin1String("?>"), declStart + 2);
        if (declEnd >= 0) {
            const QString declaration = doc.mid(declStart, declEnd + 2 - declStart);
            doc.remove(declaration);
        }
    }
    doc_ = std::move(doc);
    documentSet_ = true;
    indexed_ = false;
}

void UTIL_XMLRead::SetHasMasterTag(bool hasMasterTag)
{
    if (masterStripped_) {
        corvanta::MsgBox(QStringLiteral("UTIL_XMLRead::HasMasterTag (Property)\r\nCan't set property after master tag was removed"));
        return;
    }
    hasMasterTag_ = hasMasterTag;
}

QString UTIL_XMLRead::MasterTag()
{
    if (!documentSet_) {
        corvanta::MsgBox(QStringLiteral("UTIL_XMLRead::MasterTag\r\nSet XML string first"));
        return {};
    }
    if (!masterStripped_)
        stripMasterTag();
    return masterTag_;
}

void UTIL_XMLRead::stripMasterTag()
{
    const qsizetype lt = doc_.indexOf(QLatin1Char('<'));
    const qsizetype gt = lt >= 0 ? doc_.indexOf(QLatin1Char('>'), lt + 1) : -1;
    masterTag_ = gt >= 0 ? Util_TrimBlanks(QStringView(doc_).mid(lt + 1, gt - lt - 1)).toString() : QString();

    const qsizetype firstGt = doc_.indexOf(QLatin1Char('>'));
    if (firstGt >= 0)
        doc_.remove(0, firstGt + 1);
    // A document cut short has no closing master tag; its remaining text is kept.
    const qsizetype lastClose = doc_.lastIndexOf(QLatin1String("</"));
    if (lastClose >= 0)
        doc_.truncate(lastClose);

    masterStripped_ = true;
    indexed_ = false;
}

// One pass over the tags, exactly as a lookup scans them: the next "<", the next ">" after it, a "/"
// right after the "<" for a closing tag; the text between is trimmed, its blank runs collapsed and
// lower-cased. The scan ends at the end of the tags, at an empty tag text, and at the first
// self-closing tag (text ending in "/"): no lookup can find anything beyond it.
void UTIL_XMLRead::buildIndex()
{
    tags_.clear();
    firstOpening_.clear();
    tagsByName_.clear();

    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = doc_.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            break;
        const qsizetype gt = doc_.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0)
            break;
        const bool closing = doc_.at(lt + 1) == QLatin1Char('/');
        const qsizetype textStart = closing ? lt + 2 : lt + 1;
        const QString text = indexKey(QStringView(doc_).mid(textStart, gt - textStart));
        if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
            break;

        const int index = static_cast<int>(tags_.size());
        tags_.push_back(Tag{lt, gt + 1, closing});
        if (closing) {
            // Only a closing tag whose whole text is one name can balance that name.
            if (!text.contains(QLatin1Char(' ')))
                tagsByName_[text].push_back(index);
        } else {
            if (!firstOpening_.contains(text))
                firstOpening_.insert(text, index);
            tagsByName_[firstWordOf(text)].push_back(index);
        }
        pos = gt + 1;
    }
    indexed_ = true;
}

std::optional<QString> UTIL_XMLRead::findElement(const QString &ElementName)
{
    if (hasMasterTag_ && !masterStripped_ && documentSet_)
        stripMasterTag();
    if (!indexed_)
        buildIndex();

    const QString wanted = Util_TrimBlanks(ElementName).toString().toLower();
    const auto match = firstOpening_.constFind(wanted);
    if (match == firstOpening_.constEnd())
        return std::nullopt;
    const int matchIndex = match.value();

    // Balance the element against nested elements of its name: openings of the name count up, its
    // closings count down; the closing that brings the count back to zero ends the element.
    const auto named = tagsByName_.constFind(firstWordOf(wanted));
    if (named == tagsByName_.constEnd())
        return std::nullopt;
    const std::vector<int> &sameName = named.value();
    auto it = std::lower_bound(sameName.begin(), sameName.end(), matchIndex);
    int depth = 0;
    for (; it != sameName.end(); ++it) {
        const Tag &tag = tags_[static_cast<size_t>(*it)];
        if (!tag.closing) {
            ++depth;
            continue;
        }
        if (--depth == 0) {
            const qsizetype start = tags_[static_cast<size_t>(matchIndex)].afterGt;
            return doc_.mid(start, tag.lt - start);
        }
    }
    return std::nullopt;
}

template <class T>
bool UTIL_XMLRead::readAs(const QString &ElementName, T &Value, const T &DefaultValue, bool IsXMLString)
{
    const std::optional<QString> found = findElement(ElementName);
    if (!found) {
        Value = DefaultValue;
        return false;
    }

    Content content;
    const QString &raw = *found;
    if (IsXMLString || !ReadElementType) {
        content.kind = Content::Kind::Raw;
        content.text = raw;
    } else if (raw.startsWith(QLatin1String("str: "), Qt::CaseInsensitive)) {
        content.kind = Content::Kind::Text;
        content.text = Util_XMLUnescape(QStringView(raw).mid(5));
    } else if (raw.startsWith(QLatin1String("int: "), Qt::CaseInsensitive)) {
        content.kind = Content::Kind::Number;
        content.number = vb::LeadingNumber(QStringView(raw).mid(5));
    } else if (raw.startsWith(QLatin1String("float: "), Qt::CaseInsensitive)) {
        content.kind = Content::Kind::Number;
        content.number = vb::LeadingNumber(QStringView(raw).mid(7));
    } else if (raw.startsWith(QLatin1String("bool: "), Qt::CaseInsensitive)) {
        content.kind = Content::Kind::Boolean;
        content.boolean = Util_TrimBlanks(QStringView(raw).mid(6)).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } else {
        return true; // no known prefix: the variable keeps its value
    }

    const auto fail = [&] {
        Value = DefaultValue;
        return false;
    };

    if constexpr (std::is_same_v<T, QString>) {
        switch (content.kind) {
        case Content::Kind::Number: Value = vb::FormatNumber(content.number, vb::Precision::Double, true); break;
        case Content::Kind::Boolean: Value = content.boolean ? QStringLiteral("True") : QStringLiteral("False"); break;
        default: Value = content.text; break;
        }
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (content.kind == Content::Kind::Boolean) {
            Value = content.boolean;
            return true;
        }
        std::optional<double> number = content.kind == Content::Kind::Number ? std::optional<double>(content.number) : contentAsNumber(content.text);
        if (!number)
            return fail();
        Value = *number != 0;
        return true;
    } else {
        std::optional<double> number;
        if (content.kind == Content::Kind::Number)
            number = content.number;
        else if (content.kind == Content::Kind::Boolean)
            number = content.boolean ? -1.0 : 0.0;
        else
            number = contentAsNumber(content.text);
        if (!number)
            return fail();
        if constexpr (std::is_same_v<T, double>) {
            Value = *number;
        } else if constexpr (std::is_same_v<T, float>) {
            if (std::isfinite(*number) && std::fabs(*number) > FLT_MAX)
                return fail();
            Value = static_cast<float>(*number);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            const auto v = vb::CLng(*number);
            if (!v)
                return fail();
            Value = *v;
        } else if constexpr (std::is_same_v<T, int16_t>) {
            const auto v = vb::CInt(*number);
            if (!v)
                return fail();
            Value = *v;
        } else {
            static_assert(std::is_same_v<T, uint8_t>);
            const auto v = vb::CByte(*number);
            if (!v)
                return fail();
            Value = *v;
        }
        return true;
    }
}

bool UTIL_XMLRead::ReadElement(const QString &ElementName, QString &Value, const QString &DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, double &Value, double DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, float &Value, float DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, int32_t &Value, int32_t DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, int16_t &Value, int16_t DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, uint8_t &Value, uint8_t DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
bool UTIL_XMLRead::ReadElement(const QString &ElementName, bool &Value, bool DefaultValue, bool IsXMLString)
{
    return readAs(ElementName, Value, DefaultValue, IsXMLString);
}
