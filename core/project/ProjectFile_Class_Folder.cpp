// The project's folders: the audio folder beside a project file and the event paths resolved in it, the
// temporary folder of a new project, and the audio folder's lock file.
//
// Windows paths stored by the Windows program stay readable: both separators are accepted, relative
// event paths are resolved inside the audio folder (ignoring case when the name on disk differs) and
// are never rewritten, and a drive-letter path names nothing here, so its event reaches the
// missing-file dialogue.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "app/AppPaths_Class.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilLockFile.h"
#include "util/UtilPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using corvanta::MsgBox;

using namespace projectfile;

namespace projectfile {

const QString kCrLf = QStringLiteral("\r\n");

QString lockFileIn(const QString &folder)
{
    return Util_JoinPath(folder, QString::fromLatin1(ProjectFile_Class::LockFileName));
}

bool isFolder(const QString &path)
{
    const QString os = corvanta::toOsPath(path);
    return !os.isEmpty() && QFileInfo(os).isDir();
}

QString comparablePath(const QString &path)
{
    const QString os = corvanta::toOsPath(path);
    if (os.isEmpty())
        return {};
    const QFileInfo info(os);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical).toLower();
}

} // namespace projectfile

// ---- Paths ------------------------------------------------------------------------------------------

QString ProjectFile_Class::AudioFolderOf(const QString &projectFilePath)
{
    return Util_RemoveExtension(projectFilePath) + QStringLiteral(" - Audio files");
}

std::optional<QString> ProjectFile_Class::FixAudioFilePath(const QString &FilePath)
{
    if (loadPaths_) {
        const auto known = loadPaths_->present.constFind(FilePath);
        if (known != loadPaths_->present.constEnd())
            return known->resolved;
    }
    return resolveAudioFilePath(FilePath);
}

bool ProjectFile_Class::AudioFileIsPresent(const QString &FilePath)
{
    if (loadPaths_ && loadPaths_->present.contains(FilePath))
        return true;
    const std::optional<QString> resolved = resolveAudioFilePath(FilePath);
    if (!resolved || !corvanta::isNormalFile(*resolved))
        return false;
    if (loadPaths_)
        loadPaths_->present.insert(FilePath, LoadPathMemo::Present{*resolved, QString()});
    return true;
}

std::optional<QString> ProjectFile_Class::resolveAudioFilePath(const QString &FilePath) const
{
    if (Util_IsAbsolutePath(FilePath))
        return FilePath;
    if (audioPath_.isEmpty())
        return std::nullopt;
    const QString joined = Util_JoinPath(audioPath_, FilePath);
    if (QFileInfo::exists(corvanta::toOsPath(joined)))
        return joined;
    // A folder copied from Windows may hold "a1- record 1.wav" for the stored "A1- Record 1.wav".
    QString relative = FilePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString current = audioPath_;
    while (current.size() > 1 && current.endsWith(QLatin1Char('/')))
        current.chop(1);
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        current = corvanta::resolveCaseInsensitive(current, part);
    return current;
}

QString ProjectFile_Class::CreateTempProjectFolder()
{
    QString newProjects;
    try {
        newProjects = AppPaths().GetPath(QStringLiteral("newprojects"));
    } catch (const AppPathNotFound &) {
        return {}; // the lookup has told the user
    }
    if (!isFolder(newProjects)) {
        MsgBox(QStringLiteral("Folder doesn't exist:") + kCrLf + newProjects);
        return {};
    }
    // Locked before it has its name: another instance starting meanwhile would purge an unlocked one.
    LockFileHandle lock = InvalidLockFileHandle;
    const QString staging = Util_CreateLockedStagingFolder(newProjects, QString::fromLatin1(LockFileName), lock);
    if (staging.isEmpty())
        return {};
    // A folder copied from Windows as "project 3" is the same name as "Project 3" there.
    QSet<QString> taken;
    const QDir dir(corvanta::toOsPath(newProjects));
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        taken.insert(entry.toLower());
    for (int n = 1; n <= 10000; ++n) {
        const QString name = QStringLiteral("Project %1").arg(n);
        if (taken.contains(name.toLower()))
            continue;
        const QString folder = Util_JoinPath(newProjects, name);
        const FolderClaim claim = Util_ClaimFolderName(staging, folder);
        if (claim == FolderClaim::NameTaken)
            continue; // made by another instance since the folder was listed
        if (claim == FolderClaim::Failed)
            break;
        releaseLockFile();
        lockFile_ = lock;
        return folder;
    }
    Util_RemoveLockedStagingFolder(staging, QString::fromLatin1(LockFileName), lock);
    return {};
}

// ---- Lock file --------------------------------------------------------------------------------------

bool ProjectFile_Class::holdLockFile(const QString &audioFolder)
{
    releaseLockFile();
    lockFile_ = Util_OpenLockFile(lockFileIn(audioFolder));
    readOnly_ = lockFile_ == InvalidLockFileHandle && Util_LockFileState(lockFileIn(audioFolder)) == LockFileState::NotWritable;
    return lockFile_ != InvalidLockFileHandle;
}

void ProjectFile_Class::releaseLockFile()
{
    if (lockFile_ != InvalidLockFileHandle)
        Util_CloseLockFile(lockFile_);
    lockFile_ = InvalidLockFileHandle;
}

