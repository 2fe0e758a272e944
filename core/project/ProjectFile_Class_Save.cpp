// Saving the project: its file written beside the target and renamed over it, a save under a new name
// carrying the audio folder over, and the copy a damaged open keeps first.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/Recorder_Class.h"
#include "project/WaveSnapshotCacheSeam.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/TakeDisposal.h"
#include "util/UtilLockFile.h"
#include "util/UtilPaths.h"
#include "util/UtilTextFiles.h"
#include "xml/UTIL_XMLWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>

using corvanta::MsgAnswer;
using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

using namespace projectfile;

namespace {

// Space a save under a new name keeps free beyond what it copies.
constexpr double kSaveSpareBytes = 10000000.0;

} // namespace

// ---- Save -------------------------------------------------------------------------------------------

QStringList ProjectFile_Class::waveEventFilePaths() const
{
    QStringList paths;
    for (int32_t i = 0; i < Chn_GetChannelClass_TotalN(); ++i) {
        const std::shared_ptr<Channel_Class> channel = Chn_GetChannelObj_by_Index(i);
        if (!channel || !channel->CDC)
            continue;
        channel->CDC->ForEachWaveEvent([&](int32_t, double, const std::shared_ptr<CDC_Event_Wave_Class> &event) {
            if (!event->FilePath.isEmpty())
                paths << event->FilePath;
        });
    }
    return paths;
}

QStringList ProjectFile_Class::eventFilesInSubfolders()
{
    QStringList relative;
    if (audioPath_.isEmpty())
        return relative;
    const QDir folder(corvanta::toOsPath(audioPath_));
    QSet<QString> seen;
    for (const QString &stored : waveEventFilePaths()) {
        if (Util_IsAbsolutePath(stored))
            continue;
        const std::optional<QString> resolved = FixAudioFilePath(stored);
        const QString os = resolved ? corvanta::toOsPath(*resolved) : QString();
        if (os.isEmpty() || !QFileInfo(os).isFile())
            continue;
        // Inside the folder and below its top level (the top level is copied whole); a name that leads
        // out of the folder is left where it is.
        const QString inside = QDir::cleanPath(folder.relativeFilePath(QFileInfo(os).absoluteFilePath()));
        if (inside.startsWith(QLatin1String("../")) || inside == QLatin1String("..") || QDir::isAbsolutePath(inside)
            || !inside.contains(QLatin1Char('/')))
            continue;
        if (!seen.contains(inside.toLower())) {
            seen.insert(inside.toLower());
            relative << inside;
        }
    }
    return relative;
}

bool ProjectFile_Class::copyAudioFolder(const QString &targetFolder, const QStringList &subfolderFiles, QStringList &copiedFiles,
                                        QStringList &createdFolders, TakeDisposal &replaced)
{
    const QString source = corvanta::toOsPath(audioPath_);
    const QString target = corvanta::toOsPath(targetFolder);
    QStringList names;
    for (const QString &name : corvanta::listPlainFiles(source))
        if (name.compare(QString::fromLatin1(LockFileName), Qt::CaseInsensitive) != 0)
            names << name;
    names << subfolderFiles;

    // The user agreed to overwrite, but a replaced file may be another project's take: it goes to the
    // trash once the save is done, and where no trash would take it the save does not start.
    QStringList replacedFiles;
    for (const QString &name : names)
        if (QFileInfo(target + QLatin1Char('/') + name).isFile())
            replacedFiles << target + QLatin1Char('/') + name;
    const QString refused = TakeDisposal::FolderTheTrashRefuses(replacedFiles);
    if (!refused.isEmpty()) {
        MsgBox(QStringLiteral("The desktop's trash cannot take the files this save would replace in: ") + refused + kCrLf + kCrLf
                   + QStringLiteral("Project wasn't saved"),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    }

    for (const QString &name : names) {
        const QString destination = target + QLatin1Char('/') + name;
        // Subfolders are made as needed, from the top down, and come off again with a failed save.
        const QString destinationFolder = QFileInfo(destination).path();
        if (!QFileInfo(destinationFolder).isDir()) {
            QStringList missing;
            for (QString f = destinationFolder; !QFileInfo(f).exists() && f.size() > target.size(); f = QFileInfo(f).path())
                missing.prepend(f);
            for (const QString &f : missing)
                if (QDir().mkdir(f))
                    createdFolders.prepend(f);
        }
        // Anything else in the way (a folder, a dangling link) stays, and fails the copy.
        const bool copied = !(QFileInfo(destination).isFile() && !replaced.SetAside(destination))
                            && QFile::copy(source + QLatin1Char('/') + name, destination);
        if (!copied) {
            MsgBox(QStringLiteral("Error copying files to new folder: ") + targetFolder + kCrLf + QStringLiteral("File: ") + name + kCrLf + kCrLf
                       + QStringLiteral("Project wasn't saved"),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            return false;
        }
        copiedFiles << destination;
    }
    return true;
}

bool ProjectFile_Class::SaveProject(const QString &FilePath)
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();

    const QString target = FilePath.isEmpty() ? projectPath_ : FilePath;
    if (target.isEmpty())
        return false;
    const bool newName = target != projectPath_;
    const QString newFolder = AudioFolderOf(target);

    // What a failed save under a new name wrote comes off again, so the new name never points at an
    // incomplete folder, and what it replaced in an existing folder comes back as it was.
    QStringList copiedFiles;
    QStringList createdFolders; // deepest first
    bool createdFolder = false;
    TakeDisposal replaced;
    const auto undoCopy = [&] {
        for (const QString &file : copiedFiles)
            Util_DeleteFileQuiet(file);
        replaced.PutBack();
        for (const QString &folder : createdFolders)
            QDir().rmdir(folder);
        if (createdFolder)
            QDir().rmdir(corvanta::toOsPath(newFolder));
    };

    if (newName) {
        // Every file is copied, also within one file system (a temporary project included), so the
        // check counts all of them: the folder's own files and those events use in its subfolders.
        const QStringList subfolderFiles = eventFilesInSubfolders();
        double neededBytes = (audioPath_.isEmpty() ? 0.0 : Util_GetFolderSize(audioPath_)) + kSaveSpareBytes;
        for (const QString &file : subfolderFiles)
            neededBytes += static_cast<double>(QFileInfo(corvanta::toOsPath(audioPath_) + QLatin1Char('/') + file).size());
        if (neededBytes > Util_GetDiskFreeBytes(newFolder)) {
            MsgBox(QStringLiteral("Not enough free space to save the project, you need ") + kCrLf + QStringLiteral("at least: ")
                       + QString::number(static_cast<int64_t>(std::floor(neededBytes / 1048576.0))) + QStringLiteral(" MB"),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            return false;
        }
        if (isFolder(newFolder)) {
            if (MsgBox(QStringLiteral("Folder already exists: ") + kCrLf + newFolder + kCrLf + QStringLiteral("Overwrite files ?"), MsgButtons::YesNo,
                       MsgIcon::Exclamation)
                != MsgAnswer::Yes)
                return false;
            // Our own folder counts as in use too (we hold its lock), which keeps a copy from
            // deleting the very files it is about to copy.
            if (!Util_LockFileAvailable(lockFileIn(newFolder))) {
                MsgBox(QStringLiteral("Folder in use: ") + newFolder, MsgButtons::OkOnly, MsgIcon::Exclamation);
                return false;
            }
        } else {
            Util_CreateFolderIfMissing(newFolder);
            createdFolder = isFolder(newFolder);
        }
        // The audio folder goes over before the project file is written, so a failed copy leaves any
        // file already at the target path as it was.
        if (!audioPath_.isEmpty() && !copyAudioFolder(newFolder, subfolderFiles, copiedFiles, createdFolders, replaced)) {
            undoCopy();
            return false;
        }
    }

    // The first save over a file that did not read whole keeps that file as it was: what the load
    // could not read (a channel, an event) is still named there, with its takes.
    if (!opened_.Whole() && !newName && QFileInfo(corvanta::toOsPath(target)).isFile()) {
        bool alreadyKept = false;
        const QString kept = KeptCopyPathOf(target, &alreadyKept);
        if (kept.isEmpty() || (!alreadyKept && !QFile::copy(corvanta::toOsPath(target), corvanta::toOsPath(kept)))) {
            MsgBox(QStringLiteral("The project was opened with damaged data, and a copy of the file as it was opened") + kCrLf
                       + QStringLiteral("could not be kept beside it. Project wasn't saved.") + kCrLf + kCrLf
                       + QStringLiteral("Use Save as... to save it under another name."),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            return false;
        }
        opened_ = ProjectLoadReport();
        MsgBox(QStringLiteral("The project was opened with damaged data.") + kCrLf + QStringLiteral("The file as it was opened is kept as:") + kCrLf + kept,
               MsgButtons::OkOnly, MsgIcon::Information);
    }

    UTIL_XMLWrite outer;
    outer.declareElementType = false;
    outer.SetMasterTag(QStringLiteral("AudioProject"));
    outer.Add_Element(QStringLiteral("FileVersion"), QStringLiteral("1.0"));
    outer.Add_Element(QStringLiteral("Data"), GetXMLData(), true);
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kCrLf + outer.GetXMLString();
    // Written beside the target and renamed over it: an interrupted save leaves the previous file.
    bool previousKept = true;
    if (!Util_WriteTextFile(target, text, &previousKept)) {
        MsgBox(QStringLiteral("Error creating file") + kCrLf + kCrLf
                   + (previousKept ? QStringLiteral("The project file was left as it was.")
                                   : QStringLiteral("The project file could not be put back as it was.")),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
        if (newName)
            undoCopy();
        return false;
    }
    replaced.Finish();

    if (newName && inTempFolder_) {
        // The temporary folder stays for the next start's purge; it says where its takes went.
        QFile note(corvanta::toOsPath(Util_JoinPath(audioPath_, QString::fromLatin1(SavedAsFileName))));
        if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
            note.write(target.toUtf8());
    }
    if (newName)
        audioPath_ = newFolder;
    waveSnapshotCache()->SaveCacheData(Util_JoinPath(audioPath_, QString::fromLatin1(WaveCacheFileName)));

    inTempFolder_ = false;
    projectPath_ = target;
    wasModified = false;
    // A file saved under a new name holds what was read; the damaged one stays as it was.
    opened_ = ProjectLoadReport();
    if (recorder_)
        recorder_->AudioPath = audioPath_;

    // Kept without a gap when the folder stays: a second instance could take the lock in between.
    if (newName || lockFile_ == InvalidLockFileHandle)
        holdLockFile(audioPath_);
    return true;
}

