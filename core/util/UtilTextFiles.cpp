// Text-file reading and writing with the code-page rule of LegacyCodePage.
#include "util/UtilTextFiles.h"

#include "util/LegacyCodePage.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Room left free beyond the file's growth when it has to be written in place.
constexpr double kInPlaceSpareBytes = 65536.0;

// Puts `bytes` into the open file from its start and cuts it to their length, then waits until they are
// on the disk. The file is never truncated first: cut off at any point (a full disk, the program
// killed), it still holds the previous text past what was written so far, never nothing.
bool overwriteInPlace(QFile &file, const QByteArray &bytes)
{
    if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush() || !file.resize(bytes.size()))
        return false;
    return ::fsync(file.handle()) == 0;
}

} // namespace

bool Util_WriteTextFile(const QString &filePath, const QString &text, bool *previousKept)
{
    if (previousKept)
        *previousKept = true;
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return false;
    const QByteArray bytes = corvanta::LegacyCodePage::encodeText(QString(text + QLatin1String("\r\n")));

    QSaveFile safe(os);
    if (safe.open(QIODevice::WriteOnly))
        return safe.write(bytes) == bytes.size() && safe.commit();
    // A folder we may not create files in, holding a file we may write.
    return Util_WriteFileInPlace(filePath, bytes, previousKept);
}

bool Util_WriteFileInPlace(const QString &filePath, const QByteArray &bytes, bool *previousKept)
{
    if (previousKept)
        *previousKept = true;
    const QString os = corvanta::toOsPath(filePath);
    QFile file(os);
    // Unbuffered: a write that failed part way would leave its rest in the device's buffer, and every
    // later seek and write, the one putting the old text back included, would fail on flushing it.
    if (os.isEmpty() || !QFileInfo(os).isFile() || !file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const QByteArray previous = file.readAll();
    if (file.error() != QFileDevice::NoError || previous.size() != file.size())
        return false;
    const double growth = static_cast<double>(bytes.size() - previous.size());
    if (growth > 0 && growth + kInPlaceSpareBytes > Util_GetDiskFreeBytes(QFileInfo(os).absolutePath()))
        return false;
    if (overwriteInPlace(file, bytes))
        return true;
    file.unsetError();
    const bool restored = overwriteInPlace(file, previous);
    if (previousKept)
        *previousKept = restored;
    return false;
}

namespace {

// Beyond a gigabyte the text could not be held anyway.
constexpr qint64 kLargestText = qint64(1) << 30;

enum class Bom { None, Utf8, Utf16LE, Utf16BE };

Bom bomOf(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return Bom::Utf8;
    if (byte(0) == 0xFF && byte(1) == 0xFE)
        return Bom::Utf16LE;
    if (byte(0) == 0xFE && byte(1) == 0xFF)
        return Bom::Utf16BE;
    return Bom::None;
}

// The code-page rule of LegacyCodePage::decodeText applied piece by piece: where plain ASCII reads as
// itself, the rule comes down to reading every run of high bytes on its own (as UTF-8 when the run is
// UTF-8, else in the code page), so a file can be decoded as it is read, a run cut by the end of a piece
// being carried to the next. The whole file is then never held as bytes beside its text.
class PieceDecoder {
public:
    explicit PieceDecoder(QString &out) : out_(out) {}

    void add(QByteArrayView bytes)
    {
        qsizetype i = 0;
        while (i < bytes.size()) {
            if (static_cast<unsigned char>(bytes[i]) < 0x80 && run_.isEmpty()) {
                const qsizetype plain = corvanta::LegacyCodePage::asciiPrefix(bytes.sliced(i));
                out_.append(QLatin1StringView(bytes.data() + i, plain));
                i += plain;
                continue;
            }
            qsizetype end = i;
            while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80)
                ++end;
            run_.append(bytes.sliced(i, end - i));
            i = end;
            if (end < bytes.size())
                flush();
        }
    }

    void flush()
    {
        if (run_.isEmpty())
            return;
        out_.append(corvanta::LegacyCodePage::isMultiByteUtf8(run_) ? corvanta::LegacyCodePage::decodeUtf8(run_)
                                                                     : corvanta::LegacyCodePage::current().decode(run_));
        run_.clear();
    }

private:
    QString &out_;
    QByteArray run_;
};


// A text of many megabytes is written once, from its start: asked for in large pages, it costs a few
// page faults where it would cost one for every 4 KB (each one dear on a virtual machine).
void adviseLargePages(QString &text)
{
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(text.data());
    const uintptr_t end = begin + static_cast<uintptr_t>(text.capacity()) * sizeof(QChar);
    const uintptr_t from = (begin + kLarge - 1) & ~(kLarge - 1), to = end & ~(kLarge - 1);
    if (to > from + kLarge)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

// The file read piece by piece straight into its text. Empty when that cannot be done (its size unknown,
// or it changed meanwhile, a code page in which ASCII is not itself, a UTF-16 file): the caller then
// reads and decodes it whole.
std::optional<QString> readInPieces(QFile &file)
{
    const qint64 size = file.size();
    if (size <= 0 || size > kLargestText || !corvanta::LegacyCodePage::asciiReadsAsItself())
        return std::nullopt;
    QString text;
    text.reserve(static_cast<qsizetype>(size));
    adviseLargePages(text);
    PieceDecoder decoder(text);
    std::array<char, 65536> piece;
    qint64 total = 0;
    for (;;) {
        const qint64 length = file.read(piece.data(), static_cast<qint64>(piece.size()));
        if (length < 0 || total + length > size)
            return std::nullopt;
        if (length == 0)
            break;
        QByteArrayView bytes(piece.data(), static_cast<qsizetype>(length));
        if (total == 0) {
            if (Util_Utf16EncodingOf(bytes))
                return std::nullopt;
            if (bomOf(bytes) == Bom::Utf8)
                bytes = bytes.sliced(3);
        }
        total += length;
        decoder.add(bytes);
    }
    decoder.flush();
    if (file.error() != QFileDevice::NoError || total != size)
        return std::nullopt;
    return text;
}

} // namespace

QString Util_DecodeTextFile(QByteArrayView bytes)
{
    if (const std::optional<QStringConverter::Encoding> utf16 = Util_Utf16EncodingOf(bytes)) {
        const Bom bom = bomOf(bytes);
        QStringDecoder decoder(*utf16);
        return decoder(bom == Bom::Utf16LE || bom == Bom::Utf16BE ? bytes.sliced(2) : bytes);
    }
    return corvanta::LegacyCodePage::decodeText(bytes);
}

std::optional<QStringConverter::Encoding> Util_Utf16EncodingOf(QByteArrayView bytes)
{
    switch (bomOf(bytes)) {
    case Bom::Utf16LE: return QStringConverter::Utf16LE;
    case Bom::Utf16BE: return QStringConverter::Utf16BE;
    case Bom::Utf8:
    case Bom::None: break;
    }
    const qsizetype sample = std::min<qsizetype>(bytes.size(), 1024) & ~qsizetype(1);
    qsizetype zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        zeroEven += bytes[i] == '\0';
        zeroOdd += bytes[i + 1] == '\0';
    }
    if (sample >= 8 && zeroOdd * 2 > sample / 2 && zeroEven == 0)
        return QStringConverter::Utf16LE;
    if (sample >= 8 && zeroEven * 2 > sample / 2 && zeroOdd == 0)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

QString Util_ReadTextFile(const QString &filePath)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return {};
    const QFileInfo info(os);
    if (!info.isFile() || info.fileName().startsWith(QLatin1Char('.')))
        return {};
    QFile file(os);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (std::optional<QString> text = readInPieces(file))
        return std::move(*text);
    if (!file.seek(0))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return Util_DecodeTextFile(bytes);
}

void Util_BlankXMLDeclaration(QString &text)
{
    const qsizetype start = text.indexOf(QLatin1String("<?xml"));
    if (start < 0)
        return;
    const qsizetype end = text.indexOf(QLatin1String("?>"), start);
    if (end < 0)
        return;
    for (qsizetype i = start; i < end + 2; ++i)
        text[i] = QLatin1Char(' ');
}

namespace {

void blankOut(QString &text, qsizetype from, qsizetype to)
{
    std::fill(text.begin() + from, text.begin() + to, QLatin1Char(' '));
}

// Just after the ">" that ends the DOCTYPE starting at `at`, past quoted texts and its internal subset
// in brackets; -1 when it never ends. `definitions` tells whether it has an internal subset.
qsizetype documentTypeEnd(QStringView text, qsizetype at, bool &definitions)
{
    QChar quote;
    int brackets = 0;
    for (qsizetype i = at + 2; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            definitions = true;
            ++brackets;
        } else if (c == QLatin1Char(']')) {
            --brackets;
        } else if (c == QLatin1Char('>') && brackets <= 0) {
            return i + 1;
        }
    }
    return -1;
}

} // namespace

XMLPrologue Util_BlankXMLPrologue(QString &text)
{
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), pos);
        if (lt < 0)
            return XMLPrologue::Plain;
        const QStringView at = QStringView(text).mid(lt);
        qsizetype end = -1;
        if (at.startsWith(QLatin1String("<!--"))) {
            end = text.indexOf(QLatin1String("-->"), lt + 4);
            end = end < 0 ? -1 : end + 3;
        } else if (at.startsWith(QLatin1String("<?"))) {
            end = text.indexOf(QLatin1String("?>"), lt + 2);
            end = end < 0 ? -1 : end + 2;
        } else if (at.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive)) {
            bool definitions = false;
            end = documentTypeEnd(text, lt, definitions);
            if (end < 0 || definitions)
                return XMLPrologue::DocumentTypeWithDefinitions;
        } else {
            return XMLPrologue::Plain; // the first element
        }
        if (end < 0)
            return XMLPrologue::Plain; // left as it is: the reader finds no element in it
        blankOut(text, lt, end);
        pos = end;
    }
}
