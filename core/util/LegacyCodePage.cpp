// Code-page tables (Windows-1252 built in, others read from iconv once) and the UTF-8 decision.
#include "util/LegacyCodePage.h"

#include <QHash>
#include <QSysInfo>

#include <cstdint>
#include <cstring>

#include <iconv.h>

namespace corvanta {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes the page leaves undefined map to the C1 controls of
// the same value, as Windows converts them, so every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::unique_ptr<LegacyCodePage> g_current;

} // namespace

void LegacyCodePage::buildReverse()
{
    asciiIsIdentity_ = true;
    for (int b = 0; b < 0x80; ++b)
        asciiIsIdentity_ = asciiIsIdentity_ && toUnicode_[static_cast<size_t>(b)] == static_cast<char16_t>(b);
    // Lowest byte wins where a page maps two bytes to one character.
    for (int b = 255; b >= 0; --b)
        if (toUnicode_[static_cast<size_t>(b)] != 0xFFFD)
            fromUnicode_.insert(toUnicode_[static_cast<size_t>(b)], static_cast<unsigned char>(b));
}

const LegacyCodePage &LegacyCodePage::windows1252()
{
    static const LegacyCodePage page = [] {
        LegacyCodePage p;
        p.name_ = QStringLiteral("Windows-1252");
        for (int b = 0; b < 256; ++b)
            p.toUnicode_[static_cast<size_t>(b)] = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
        p.buildReverse();
        return p;
    }();
    return page;
}

std::unique_ptr<LegacyCodePage> LegacyCodePage::fromIconv(const QString &name)
{
    const iconv_t cd = iconv_open("UTF-16LE", name.toLatin1().constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    auto page = std::unique_ptr<LegacyCodePage>(new LegacyCodePage);
    page->name_ = name;
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b);
        char out[8] = {};
        char *inPtr = &in, *outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<size_t>(-1) || sizeof out - outLeft != 2) {
            page->toUnicode_[static_cast<size_t>(b)] = 0xFFFD;
            ++undefined;
        } else {
            page->toUnicode_[static_cast<size_t>(b)] = static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
        }
    }
    iconv_close(cd);
    // Multi-byte pages leave their lead bytes undefined; those are not 8-bit code pages.
    if (undefined > 16)
        return nullptr;
    page->buildReverse();
    return page;
}

const LegacyCodePage &LegacyCodePage::current()
{
    static const bool fromEnvironment = [] {
        const QString name = qEnvironmentVariable("CORVANTA_CODEPAGE");
        if (!name.isEmpty())
            setCurrent(name);
        return true;
    }();
    (void)fromEnvironment;
    return g_current ? *g_current : windows1252();
}

bool LegacyCodePage::setCurrent(const QString &name)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("WINDOWS-1252") || upper == QLatin1String("CP1252")) {
        g_current.reset();
        return true;
    }
    auto page = fromIconv(name);
    if (!page)
        return false;
    g_current = std::move(page);
    return true;
}

QStringList LegacyCodePage::windowsPages()
{
    return {QStringLiteral("CP874"),  QStringLiteral("CP1250"), QStringLiteral("CP1251"), QStringLiteral("CP1252"),
            QStringLiteral("CP1253"), QStringLiteral("CP1254"), QStringLiteral("CP1255"), QStringLiteral("CP1256"),
            QStringLiteral("CP1257"), QStringLiteral("CP1258"), QStringLiteral("CP932"),  QStringLiteral("CP936"),
            QStringLiteral("CP949"),  QStringLiteral("CP950")};
}

CodePageEncoder::CodePageEncoder(const QString &name)
    : cd_(iconv_open(name.toLatin1().constData(), QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE"))
{
}

CodePageEncoder::~CodePageEncoder()
{
    if (cd_ != reinterpret_cast<void *>(-1))
        iconv_close(static_cast<iconv_t>(cd_));
}

std::optional<QByteArray> CodePageEncoder::encode(QStringView text)
{
    if (cd_ == reinterpret_cast<void *>(-1))
        return std::nullopt;
    const auto cd = static_cast<iconv_t>(cd_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray in(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray out(text.size() * 4 + 8, Qt::Uninitialized);
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = static_cast<size_t>(in.size()), outLeft = static_cast<size_t>(out.size());
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)
        || iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return std::nullopt;
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

bool LegacyCodePage::canEncode(QStringView text) const
{
    for (QChar c : text)
        if (!fromUnicode_.contains(c.unicode()))
            return false;
    return true;
}

QByteArray LegacyCodePage::encode(QStringView text) const
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const auto it = fromUnicode_.constFind(c.unicode());
        out.append(it == fromUnicode_.constEnd() ? '?' : static_cast<char>(it.value()));
    }
    return out;
}

QString LegacyCodePage::decode(QByteArrayView bytes) const
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(toUnicode_[static_cast<unsigned char>(bytes[i])]);
    return out;
}

qsizetype LegacyCodePage::asciiPrefix(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Eight bytes at a time: project files are megabytes of plain ASCII.
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

bool LegacyCodePage::isMultiByteUtf8(QByteArrayView bytes)
{
    bool multiByte = false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            i += asciiPrefix(bytes.sliced(i)); // at least this byte
            continue;
        }
        int length;
        uint32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07u;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        multiByte = true;
        i += length;
    }
    return multiByte;
}

bool LegacyCodePage::holdsUtf8Sequence(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype plain = asciiPrefix(bytes.sliced(i));
        i += plain;
        qsizetype end = i;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80)
            ++end;
        if (end > i && isMultiByteUtf8(bytes.sliced(i, end - i)))
            return true;
        i = end;
    }
    return false;
}

QByteArray LegacyCodePage::encodeText(QStringView text)
{
    const LegacyCodePage &page = current();
    if (page.canEncode(text)) {
        QByteArray bytes = page.encode(text);
        // Code-page bytes that happen to form UTF-8 ("Ã©" in 1252 is the UTF-8 of "é") would read back
        // as something else; such a text goes out as UTF-8.
        if (!isMultiByteUtf8(bytes))
            return bytes;
    }
    return text.toUtf8();
}

QString LegacyCodePage::decodeUtf8(QByteArrayView bytes)
{
    // Kept rather than dropped: a character inside a text is part of it, and the whole-file reading,
    // which sees the same mark further in, keeps it too.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.sliced(3));
    return QString::fromUtf8(bytes);
}

bool LegacyCodePage::asciiReadsAsItself()
{
    return current().asciiIsIdentity_;
}

QString LegacyCodePage::decodeText(QByteArrayView text)
{
    const QByteArrayView bytes = text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
    const LegacyCodePage &page = current();
    // Plain ASCII reads the same in the code page and in UTF-8: no table needed.
    const qsizetype ascii = asciiPrefix(bytes);
    if (ascii == bytes.size() && page.asciiIsIdentity_)
        return QString::fromLatin1(bytes);
    const QByteArrayView rest = bytes.sliced(ascii);
    if (isMultiByteUtf8(rest))
        return decodeUtf8(bytes);
    if (!holdsUtf8Sequence(rest))
        return page.decode(bytes);
    // Both: a UTF-8 file that another editor added a code-page byte to. Each run of non-ASCII bytes is
    // read on its own, as UTF-8 when it is UTF-8 and in the code page when not, so one stray byte
    // garbles only itself rather than every name in the file.
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype plain = asciiPrefix(bytes.sliced(i));
        out.append(page.decode(bytes.sliced(i, plain)));
        i += plain;
        qsizetype end = i;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80)
            ++end;
        const QByteArrayView run = bytes.sliced(i, end - i);
        out.append(isMultiByteUtf8(run) ? decodeUtf8(run) : page.decode(run));
        i = end;
    }
    return out;
}

} // namespace corvanta
