// Line building of the XML writer.
#include "xml/UTIL_XMLWrite.h"

#include "seams/UiSeams.h"
#include "util/UtilXmlText.h"
#include "vb/NumberText.h"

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

// Appends `text` with `indent` after every CR LF, in one pass: QString::replace with a longer
// replacement reallocates per batch of matches, which made nesting a large channel document quadratic.
void appendIndented(QString &out, const QString &text, const QString &indent)
{
    out.reserve(out.size() + text.size() + text.count(kCrLf) * indent.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(kCrLf, from);
        if (at < 0) {
            out += QStringView(text).mid(from);
            return;
        }
        out += QStringView(text).mid(from, at + 2 - from);
        out += indent;
        from = at + 2;
    }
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
        // the closing tag stands alone on a line indented by 2 x TabSpaces (not by TabSpaces).
        const QString nestedIndent(TabSpaces > 0 ? 2 * TabSpaces : 0, QLatin1Char(' '));
        line = indent + QLatin1Char('<') + name + QLatin1Char('>');
        appendIndented(line, kCrLf + valueText(Value), nestedIndent);
        line += QLatin1String("</") + closeName + QLatin1Char('>') + kCrLf;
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
    return QLatin1Char('<') + open + QLatin1Char('>') + kCrLf + lines_ + QLatin1String("</") + masterTag_ + QLatin1Char('>') + kCrLf;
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
