// Text-file reading and writing with the code-page rule of LegacyCodePage.
#include "util/UtilTextFiles.h"

#include "util/LegacyCodePage.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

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

// A file of plain ASCII, the common case (a project file is megabytes of it), read piece by piece
// straight into its text: the whole file is never held as bytes as well. Empty when it holds anything
// else (or its size is unknown, or it grew meanwhile): the caller then reads and decodes it whole.
std::optional<QString> readAsciiText(QFile &file)
{
    const qint64 size = file.size();
    // Beyond a gigabyte the text could not be held anyway; the whole read reports it its own way.
    constexpr qint64 kLargest = qint64(1) << 30;
    if (size <= 0 || size > kLargest || !corvanta::LegacyCodePage::asciiReadsAsItself())
        return std::nullopt;
    QString text;
    text.reserve(static_cast<qsizetype>(size));
    std::array<char, 65536> piece;
    for (;;) {
        const qint64 length = file.read(piece.data(), static_cast<qint64>(piece.size()));
        if (length < 0 || text.size() + length > size)
            return std::nullopt;
        if (length == 0)
            break;
        const QByteArrayView bytes(piece.data(), static_cast<qsizetype>(length));
        if (!corvanta::LegacyCodePage::isAscii(bytes))
            return std::nullopt;
        text.append(QLatin1StringView(bytes.data(), bytes.size()));
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return text;
}

} // namespace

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
    if (std::optional<QString> ascii = readAsciiText(file))
        return std::move(*ascii);
    if (!file.seek(0))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return corvanta::LegacyCodePage::decodeText(bytes);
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
