// Line building of the XML writer.
#include "xml/UTIL_XMLWrite.h"

#include "seams/UiSeams.h"
#include "util/UtilXmlText.h"
#include "vb/NumberText.h"

#include <algorithm>

namespace {

const QLatin1String kCrLf("\r\n");

QString valueText(const UTIL_XMLValue &value)
{
    switch (value.kind()) {
    case UTIL_XMLValue::Kind::Text: return value.text();
    case UTIL_XMLValue::Kind::Boolean: return value.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case UTIL_XMLValue::Kind::Integer: return QString::number(value.integer());
    case UTIL_XMLValue::Kind::Single: return vb::FormatNumber(value.real(), vb::Precision::Single);
    case UTIL_XMLValue::Kind::Double: return vb::FormatNumber(value.real(), vb::Precision::Double);
    case UTIL_XMLValue::Kind::Empty: break;
    }
    return {};
}

// Appends `text` with `indent` after every CR LF, in one pass over the text and without a copy of it:
// QString::replace with a longer replacement reallocates per batch of matches, which made nesting a
// large channel document quadratic, and every copy of a nested document is paid again at each level
// of a project document.
void appendIndented(QString &out, QStringView text, QStringView indent)
{
    const qsizetype size = text.size();
    qsizetype breaks = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
        ++breaks;
    // Grown as appending would grow it, so that a writer nesting many documents stays linear.
    const qsizetype needed = out.size() + size + breaks * indent.size();
    if (needed > out.capacity())
        out.reserve(std::max(needed, 2 * out.capacity()));
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1)) {
        // A line feed ends a line only after a carriage return that belongs to this stretch.
        if (at == from || text[at - 1] != u'\r')
            continue;
        out += text.mid(from, at + 1 - from);
        out += indent;
        from = at + 1;
    }
    out += text.mid(from);
}

} // namespace

void UTIL_XMLWrite::Add_Element(const QString &ElementName, const UTIL_XMLValue &Value, bool IsXMLString, bool EmptyElement)
{
    const QString name = Util_TrimBlanks(ElementName).toString();
    const QString closeName = Util_FirstWord(name);
    const QString indent(TabSpaces > 0 ? TabSpaces : 0, QLatin1Char(' '));

    QString line;
    if (IsXMLString) {
        // A document ends with CR LF, so after re-indenting, its lines sit 2 x TabSpaces deeper and
        // the closing tag stands alone on a line indented by 2 x TabSpaces (not by TabSpaces). Written
        // straight into the lines: a nested document can be the size of a whole channel.
        const QString nestedIndent(TabSpaces > 0 ? 2 * TabSpaces : 0, QLatin1Char(' '));
        lines_ += indent;
        lines_ += QLatin1Char('<');
        lines_ += name;
        lines_ += QLatin1Char('>');
        lines_ += kCrLf;
        lines_ += nestedIndent;
        const QString content = valueText(Value);
        appendIndented(lines_, content, nestedIndent);
        lines_ += QLatin1String("</");
        lines_ += closeName;
        lines_ += QLatin1Char('>');
        lines_ += kCrLf;
        elementAdded_ = true;
        return;
    } else if (EmptyElement) {
        line = indent + QLatin1Char('<') + name + QLatin1String("></") + closeName + QLatin1Char('>') + kCrLf;
    } else {
        QString prefix, text;
        switch (Value.kind()) {
        case UTIL_XMLValue::Kind::Text:
            prefix = QStringLiteral("str: ");
            text = Util_XMLEscape(Value.text());
            break;
        case UTIL_XMLValue::Kind::Boolean:
            prefix = QStringLiteral("bool: ");
            text = valueText(Value);
            break;
        case UTIL_XMLValue::Kind::Integer:
            prefix = QStringLiteral("int: ");
            text = valueText(Value);
            break;
        case UTIL_XMLValue::Kind::Single:
        case UTIL_XMLValue::Kind::Double:
            prefix = QStringLiteral("float: ");
            text = valueText(Value);
            break;
        case UTIL_XMLValue::Kind::Empty:
            corvanta::MsgBox(QStringLiteral("XML_Write::Add_Element\r\nUnknown value type: ") + Value.typeName());
            lines_ += kCrLf;
            elementAdded_ = true;
            return;
        }
        line = indent + QLatin1Char('<') + name + QLatin1Char('>') + (declareElementType ? prefix : QString()) + text + QLatin1String("</") + closeName
            + QLatin1Char('>') + kCrLf;
    }
    lines_ += line;
    elementAdded_ = true;
}

QString UTIL_XMLWrite::GetXMLString() const
{
    if (masterTag_.isEmpty())
        return lines_;
    const QString open = Util_TrimBlanks(masterTag_ + QLatin1Char(' ') + attributes_).toString();
    // Put together in one buffer: the lines can be a whole project's.
    QString document;
    document.reserve(open.size() + lines_.size() + masterTag_.size() + 8);
    document += QLatin1Char('<');
    document += open;
    document += QLatin1Char('>');
    document += kCrLf;
    document += lines_;
    document += QLatin1String("</");
    document += masterTag_;
    document += QLatin1Char('>');
    document += kCrLf;
    return document;
}

void UTIL_XMLWrite::SetMasterTag(const QString &tag)
{
    if (elementAdded_) {
        corvanta::MsgBox(QStringLiteral("UTIL_XMLWrite::MasterTag (Property)\r\nCan't set Master tag after an element was added"));
        return;
    }
    if (tag.isEmpty())
        return;
    masterTag_ = tag;
    TabSpaces += 2;
}

void UTIL_XMLWrite::SetAttributes(const QString &attributes)
{
    if (elementAdded_) {
        corvanta::MsgBox(QStringLiteral("UTIL_XMLWrite::Attributes (Property)\r\nCan't set Attributes after an element was added"));
        return;
    }
    attributes_ = attributes;
}
