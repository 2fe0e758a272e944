// Windows-1252 by table (the toolkit has no such codec without ICU) and the UTF-8 decision.
#include "model/ScriptText.h"

#include <QStringDecoder>

namespace plivet {

namespace {

// Bytes 0x80..0x9F; the five the page leaves undefined map to the C1 controls of the same value, as
// Windows converts them. Every other byte is the Latin-1 character of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 byte of a character, or -1 when the page has none.
int toCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

bool isMultiByteUtf8(QByteArrayView bytes)
{
    bool high = false;
    for (char b : bytes)
        high = high || static_cast<unsigned char>(b) >= 0x80;
    if (!high)
        return false;
    // The decoder refuses overlong forms, surrogates and values past U+10FFFF.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    Q_UNUSED(decoded);
    return !utf8.hasError();
}

} // namespace

QByteArray encodeScriptText(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const int b = toCp1252(c.unicode());
        if (b < 0)
            return text.toUtf8();
        bytes.append(static_cast<char>(b));
    }
    return isMultiByteUtf8(bytes) ? text.toUtf8() : bytes;
}

QString decodeScriptText(QByteArrayView bytes)
{
    if (isMultiByteUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b));
    }
    return text;
}

} // namespace plivet
