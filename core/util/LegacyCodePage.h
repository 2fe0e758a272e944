// The 8-bit code page the Windows program wrote its text files in (Windows-1252 unless configured
// otherwise), and the rule that lets one file format carry both worlds: a text is written in the code
// page when every character fits and its bytes cannot be mistaken for UTF-8, otherwise in UTF-8; a file
// is read as UTF-8 when its bytes are valid UTF-8 with at least one multi-byte sequence, in the code page
// when no run of non-ASCII bytes in it is UTF-8, and run by run when it holds both (a UTF-8 file that
// another editor added a code-page byte to). Files written on Windows read correctly, ASCII files are identical either way, and
// any text written here reads back unchanged.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>

namespace corvanta {

class LegacyCodePage {
public:
    // The code page in use: the one set last, else the environment variable CORVANTA_CODEPAGE (any
    // single-byte code page iconv knows, such as "CP1251"), else Windows-1252.
    static const LegacyCodePage &current();
    // False (and nothing changes) when iconv does not know the name or it is not a single-byte page.
    static bool setCurrent(const QString &name);

    static const LegacyCodePage &windows1252();
    // The code pages Windows wrote its texts in, by their iconv names: Thai 874, the European 1250 to
    // 1258, and the East Asian double-byte 932, 936, 949 and 950 (which CodePageEncoder can write).
    static QStringList windowsPages();

    QString name() const { return name_; }
    bool canEncode(QStringView text) const;
    // Characters the page cannot hold become "?".
    QByteArray encode(QStringView text) const;
    QString decode(QByteArrayView bytes) const;

    // The file rule above, with the current code page. A UTF-8 byte-order mark that starts the bytes is
    // dropped; one further in is a character of the text and kept, whichever rule reads its run.
    static QByteArray encodeText(QStringView text);
    static QString decodeText(QByteArrayView bytes);
    // UTF-8 as it stands, a byte-order mark at its start kept as the character it is (U+FEFF), where Qt
    // drops it: a run of UTF-8 inside code-page text that starts with one would otherwise read a
    // character short.
    static QString decodeUtf8(QByteArrayView bytes);

    // True when plain ASCII reads as itself in the current page: decodeText then gives ASCII bytes
    // as they are, widened, which a reader may do piece by piece (with isAscii on every piece).
    static bool asciiReadsAsItself();
    static bool isAscii(QByteArrayView bytes) { return asciiPrefix(bytes) == bytes.size(); }
    // The number of leading bytes below 0x80.
    static qsizetype asciiPrefix(QByteArrayView bytes);

    // Valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF) holding at least one
    // multi-byte sequence.
    static bool isMultiByteUtf8(QByteArrayView bytes);
    // Some run of non-ASCII bytes in `bytes` is valid UTF-8 on its own.
    static bool holdsUtf8Sequence(QByteArrayView bytes);

private:
    LegacyCodePage() = default;
    static std::unique_ptr<LegacyCodePage> fromIconv(const QString &name);
    void buildReverse();

    QString name_;
    std::array<char16_t, 256> toUnicode_{};
    QHash<char16_t, unsigned char> fromUnicode_;
    // Bytes below 0x80 decode to the same code (true of nearly every page).
    bool asciiIsIdentity_ = false;
};

// Text into one code page iconv knows, multi-byte ones included, strictly: a character the page cannot
// hold fails the whole text instead of becoming "?". Kept open for many short texts.
class CodePageEncoder {
public:
    explicit CodePageEncoder(const QString &name);
    ~CodePageEncoder();
    CodePageEncoder(const CodePageEncoder &) = delete;
    CodePageEncoder &operator=(const CodePageEncoder &) = delete;

    // Nothing when the page is unknown or cannot hold every character of `text`.
    std::optional<QByteArray> encode(QStringView text);

private:
    void *cd_; // iconv_t
};

} // namespace corvanta
