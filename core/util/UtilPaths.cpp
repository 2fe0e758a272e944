// Path splitting, folder and file operations, free space, file times and the removable-drive copy.
#include "util/UtilPaths.h"

#include "seams/UiSeams.h"
#include "util/PortPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Index of whichever separator comes last, -1 when there is neither. Callers add 1 to it to get
// the start of the file name, which then is 0 for a bare name.
qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

QString Util_GetFolderPath(const QString &path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? path : path.left(sep + 1);
}

QString Util_GetFileName(const QString &path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? path : path.mid(sep + 1);
}

QString Util_RemoveExtension(const QString &path)
{
    // Searching from the start of the name skips dots in folders: "my.songs/take.1.wav" becomes
    // "my.songs/take".
    const qsizetype dot = path.indexOf(QLatin1Char('.'), lastSeparator(path) + 1);
    return dot < 0 ? path : path.left(dot);
}

QString Util_RemoveLastExtension(const QString &path)
{
    const qsizetype nameStart = lastSeparator(path) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // One comparison covers three cases that keep the path whole: no dot at all (-1), a last dot
    // that belongs to a folder ("a.b/take": dot 1, name start 4), and a dot that leads the name.
    return dot <= nameStart ? path : path.left(dot);
}

QString Util_MakeValidFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out = name;
    qsizetype begin = 0, end = out.size();
    // Trimming comes before the replacement below, so blanks that stand in for forbidden
    // characters stay at the ends: "?take " becomes " take". A name of blanks only ends up empty.
    while (begin < end && out[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && out[end - 1] == QLatin1Char(' '))
        --end;
    out = out.mid(begin, end - begin);
    for (QChar &c : out)
        if (c.unicode() < 32 || c.unicode() > 126 || forbidden.contains(c))
            c = QLatin1Char(' ');
    return out;
}

bool Util_IsAbsolutePath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':'));
}

QString Util_JoinPath(const QString &folder, const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qsizetype skip = 0;
    while (skip < rel.size() && rel[skip] == QLatin1Char('/'))
        ++skip;
    QString base = folder;
    // Stops at one character so that a folder of "/" is not cut down to nothing.
    while (base.size() > 1 && (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\'))))
        base.chop(1);
    return base + QLatin1Char('/') + rel.mid(skip);
}

void Util_ChDirToAppPath()
{
    QDir::setCurrent(corvanta::programFolder());
}

void Util_CreateFolderIfMissing(const QString &folderPath)
{
    const QString os = corvanta::toOsPath(folderPath);
    if (os.isEmpty() || QFileInfo::exists(os))
        return;
    // Makes one level only: the parent folder must exist already, or nothing is created.
    QDir().mkdir(os);
}

bool Util_DeleteFile(const QString &filePath)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return false;
    const QByteArray native = os.toUtf8();
    // Windows refuses to delete a file that another handle holds without sharing; Linux would unlink
    // it. A lock file is held with flock, so test for that lock and keep it while unlinking.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // The open also fails for a symbolic link (O_NOFOLLOW) and for a file without read permission.
    // Both go to the plain unlink at the end, which removes the link itself and not its target,
    // and needs rights on the folder rather than on the file.
    if (fd >= 0) {
        // LOCK_NB makes a held lock an immediate refusal instead of a wait. A lock held by this
        // same process through another open counts too.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        // Unlinked before the descriptor is closed: closing first would release the lock and let
        // another holder take the file just before it goes.
        const bool removed = ::unlink(native.constData()) == 0;
        ::close(fd);
        return removed;
    }
    return ::unlink(native.constData()) == 0;
}

void Util_DeleteFileQuiet(const QString &filePath)
{
    Util_DeleteFile(filePath);
}

bool Util_SameFileContent(const QString &first, const QString &second)
{
    QFile a(corvanta::toOsPath(first));
    QFile b(corvanta::toOsPath(second));
    // Comparing sizes first spares reading files that cannot be equal.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    constexpr qint64 kPiece = 1 << 20;
    for (;;) {
        const QByteArray pieceA = a.read(kPiece);
        const QByteArray pieceB = b.read(kPiece);
        if (pieceA != pieceB || a.error() != QFileDevice::NoError || b.error() != QFileDevice::NoError)
            return false;
        // The pieces are equal here, so both are empty: the files ended together. Two empty files
        // get here on the first pass and count as the same.
        if (pieceA.isEmpty())
            return a.atEnd() && b.atEnd();
    }
}

double Util_GetFolderSize(const QString &folderPath)
{
    QString folder = folderPath;
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString os = corvanta::toOsPath(folder);
    if (os.isEmpty())
        return 0;
    double total = 0;
    for (const QString &name : corvanta::listPlainFiles(os))
        total += static_cast<double>(QFileInfo(os + QLatin1Char('/') + name).size());
    return total;
}

double Util_GetDiskFreeBytes(const QString &path)
{
    return corvanta::Ui().driveProbe().freeBytes(path);
}

double Get_File_ModifiedTime(const QString &filePath)
{
    const QString os = corvanta::toOsPath(filePath);
    if (os.isEmpty())
        return -1;
    struct stat st {};
    // stat follows symbolic links, so a link to a file gives the target's time; a folder or device
    // gives -1.
    if (::stat(os.toUtf8().constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // 100-ns ticks since 1601 as an unsigned 64-bit count, then seconds: the same arithmetic as the
    // Windows file time, so keys written there compare equal when a copy kept its times.
    constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ull;
    // Counted in whole ticks, dropping what is below 100 ns, before the change to double. A file
    // written 1.5 s into 1970 gives 11644473601.5. For a time before 1970 the negative tv_sec
    // wraps as unsigned, and adding the offset wraps it back to the right count.
    const uint64_t ticks = (static_cast<uint64_t>(st.st_mtim.tv_sec) + kSecondsFrom1601To1970) * 10000000ull
        + static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100u;
    return static_cast<double>(ticks) / 10000000.0;
}

QString Util_CopyToAudioFolderIfRemovable(const QString &sourcePath, const QString &audioFolder)
{
    // Any kind other than Fixed goes on to the copy.
    if (corvanta::Ui().driveProbe().driveKind(sourcePath) == corvanta::DriveKind::Fixed)
        return sourcePath;

    const QString source = corvanta::toOsPath(sourcePath);
    const QString folder = corvanta::toOsPath(audioFolder);
    const QFileInfo sourceInfo(source);
    // With no source file to copy or no usable audio folder, the path is stored as given.
    if (source.isEmpty() || folder.isEmpty() || !sourceInfo.isFile())
        return sourcePath;
    const qint64 sourceSize = sourceInfo.size();

    // A copy made earlier: a name that starts with the source's name (earlier copies got a number in
    // front only when the plain name was taken, so this finds the plain one) and the same size.
    const QString fileName = Util_GetFileName(sourcePath);
    // Lower case on both sides lets "Take.wav" find an earlier "take.wav"; the name is then
    // returned as the folder spells it.
    const QString lowerName = fileName.toLower();
    const QStringList existing = corvanta::listPlainFiles(folder);
    for (const QString &name : existing)
        if (name.toLower().startsWith(lowerName) && QFileInfo(folder + QLatin1Char('/') + name).size() == sourceSize)
            return name;

    // Keeps 1,000,000 bytes free beyond the copy: a 5,000,000-byte file needs more than 6,000,000.
    // A free space that could not be read comes back as 0 and so refuses the copy.
    if (!(Util_GetDiskFreeBytes(folder) > static_cast<double>(sourceSize) + 1000000.0))
        return sourcePath;

    // Names are compared ignoring case: a folder copied from Windows may hold "take.wav" for "Take.wav".
    QSet<QString> taken;
    // Folders, hidden and system entries are listed as well, because any of them occupies its
    // name.
    for (const QString &entry : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        taken.insert(entry.toLower());
    QString target;
    // With "take.wav" and "1 - Take.wav" in the folder, n = 0 and n = 1 are refused and n = 2
    // gives "2 - take.wav". If all 1001 candidates are taken, target stays empty and the source
    // path is returned below.
    for (int n = 0; n <= 1000; ++n) {
        const QString candidate = n == 0 ? fileName : QString::number(n) + QLatin1String(" - ") + fileName;
        if (!taken.contains(candidate.toLower())) {
            target = candidate;
            break;
        }
    }
    // QFile::copy does not overwrite, so a file that took the name after the listing makes the
    // copy fail and is left untouched.
    if (target.isEmpty() || !QFile::copy(source, folder + QLatin1Char('/') + target))
        return sourcePath;
    return target;
}
