// Path helpers and the video path rule of the script file.
#include "model/ScriptPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace plivet {

namespace {

// Splits paths at whichever separator comes last and turns the stored video path into a local file
// path. The resolver sorts out URLs, full Linux paths and drive paths before it treats the rest as
// relative to the script's folder. With no separator the position is -1, so the helpers' "+ 1"
// yields 0.
qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

QString Module1_Path_GetFileName(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString Module1_Path_GetFolder(const QString &path)
{
    return path.left(lastSeparator(path) + 1);
}

QString Module1_Path_RemoveExtension(const QString &path)
{
    // The first dot counts, so "a.b/film.part1.wmv" becomes "a.b/film".
    const qsizetype dot = path.indexOf(QLatin1Char('.'), lastSeparator(path) + 1);
    return dot < 0 ? path : path.left(dot);
}

std::optional<QString> resolveVideoPath(const QString &storedPath, const QString &scriptPath)
{
    if (storedPath.isEmpty())
        return QString();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (scheme.match(storedPath).hasMatch())
        return std::nullopt;
    // Tested before backslashes are converted, so "\name" is not taken for a full path.
    if (storedPath.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(storedPath);

    // The drive is cut off first because "C:film.wmv" has no separator to split at.
    QString relative = drive.match(storedPath).hasMatch() ? Module1_Path_GetFileName(storedPath.mid(2)) : storedPath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    // Dot parts are resolved before the check: "clips/../../x.wmv" becomes "../x.wmv" and is
    // refused, while "clips/../x.wmv" becomes "x.wmv" and passes.
    relative = QDir::cleanPath(relative);
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return std::nullopt;
    return QDir::cleanPath(QFileInfo(scriptPath).absolutePath() + QLatin1Char('/') + relative);
}

} // namespace plivet
