// Path conversion, case-insensitive lookup, NTFS-ordered listings and the program folder.
#include "util/PortPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace corvanta {

namespace {
// Empty means nothing was set, and programFolder then looks further.
QString g_programFolder;
}

bool isDrivePath(const QString &path)
{
    // The limit of 128 keeps accented letters out. A relative name such as "a:b.wav" counts as a
    // drive path too.
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() && path[0].unicode() < 128;
}

QString toOsPath(const QString &path)
{
    // Callers test for this empty result before they touch the disk; an empty path gives the same.
    if (isDrivePath(path))
        return {};
    QString os = path;
    os.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return os;
}

QString resolveCaseInsensitive(const QString &parent, const QString &name)
{
    const QString base = parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
    // Tried first so that, with "Kick.wav" and "kick.wav" side by side, each name reaches its own
    // file.
    if (QFileInfo::exists(base + name))
        return base + name;
    const QDir dir(parent.isEmpty() ? QStringLiteral("/") : parent);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return base + entry;
    return base + name;
}

QString resolvePathIgnoringCase(const QString &path)
{
    const QString os = toOsPath(path);
    if (os.isEmpty() || QFileInfo::exists(os))
        return os;
    const bool absolute = os.startsWith(QLatin1Char('/'));
    const QStringList parts = os.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString &part : parts) {
        // A part that is not found stays as written, and so do those after it, since a folder that
        // does not exist lists no entries. A file yet to be created thus still gets a path through
        // the existing folders.
        QString next = resolveCaseInsensitive(current, part);
        if (!absolute && current == QLatin1String("."))
            next = next.mid(2); // no "./" in front of a relative result
        current = next;
    }
    return current;
}

bool isNormalFile(const QString &absolutePath)
{
    const QString os = resolvePathIgnoringCase(absolutePath);
    if (os.isEmpty())
        return false;
    const QFileInfo info(os);
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

QStringList listPlainFiles(const QString &folder, const QString &pattern)
{
    const QString os = toOsPath(folder);
    // QDir takes an empty path as the working directory, so without this a drive-letter folder
    // would list that one.
    if (os.isEmpty())
        return {};
    // "*.*" matches names without a dot too, as in a Windows listing.
    const QString effective = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    const QRegularExpression matcher = QRegularExpression::fromWildcard(effective, Qt::CaseInsensitive);
    QStringList files;
    const QDir dir(os);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (info.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (matcher.match(info.fileName()).hasMatch())
            files << info.fileName();
    }
    // "_" (0x5F) lies above "B" (0x42) but below "b" (0x62), so "aB" comes before "a_b" here and
    // lower-casing would swap them. Names that differ only in case compare equal and have no fixed
    // order.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });
    return files;
}

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    const QString fromEnvironment = qEnvironmentVariable("CORVANTA_PROGRAM_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Works before the application object exists: the link resolves to the executable and its last
    // part is cut, so "/opt/app/prog" gives "/opt/app".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

} // namespace corvanta
