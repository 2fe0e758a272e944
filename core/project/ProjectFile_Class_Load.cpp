// Opening a project file: read and checked before anything is asked about its folder, then its
// document loaded, the lock taken, and the unused takes swept.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "bus/Messages.h"
#include "project/Recorder_Class.h"
#include "project/WaveSnapshotCacheSeam.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilLockFile.h"
#include "util/UtilPaths.h"
#include "util/UtilTextFiles.h"
#include "util/UtilXmlText.h"
#include "vb/NumberText.h"
#include "xml/OwnLevelCheck.h"
#include "xml/UTIL_XMLRead.h"

#include <QFileInfo>
#include <QScopeGuard>

using corvanta::MsgAnswer;
using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

using namespace projectfile;

// ---- Load -------------------------------------------------------------------------------------------

bool ProjectFile_Class::LoadProject(const QString &FilePath)
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();

    const QString osPath = corvanta::toOsPath(FilePath);
    if (osPath.isEmpty() || !QFileInfo(osPath).isFile())
        return false;

    // The file is read and checked before anything is asked about its folder: a file that is no
    // project is refused without a folder made for it.
    QString text = Util_ReadTextFile(FilePath);
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("File is empty"), MsgButtons::OkOnly, MsgIcon::Exclamation, QStringLiteral("Error loading file"));
        return false;
    }

    Util_BlankXMLDeclaration(text);
    // Entities a document type would define are never expanded: a file that has them could not be read
    // as written.
    if (Util_BlankXMLPrologue(text) == XMLPrologue::DocumentTypeWithDefinitions) {
        MsgBox(QStringLiteral("File has a document type declaration (DOCTYPE) with definitions of its own, which cannot be read"),
               MsgButtons::OkOnly, MsgIcon::Exclamation, QStringLiteral("Error loading file"));
        return false;
    }
    if (endsBeforeItsProject(text)) {
        MsgBox(QStringLiteral("File is incomplete: it ends before the end of the project"), MsgButtons::OkOnly, MsgIcon::Exclamation,
               QStringLiteral("Error loading file"));
        return false;
    }
    const FileTagDamage fileDamage = fileTagDamageOf(text);
    // What the loaders report decides whether the file was read whole; nothing else does (a dialog
    // about a missing take, for one, tells of no damage to the file).
    ProjectLoadReport report;
    QString data;
    {
        // The file's document is megabytes: the reader cleans it where it is and the data is cut out of
        // it, not copied (and keeps the reader's index, so it is not indexed twice).
        UTIL_XMLRead outer;
        outer.ReadElementType = false;
        outer.SetHasMasterTag(true);
        outer.SetLoadReport(&report);
        outer.SetXMLString(std::move(text));
        if (Util_FirstWord(outer.MasterTag()).toLower() != QLatin1String("audioproject"))
            return false;
        // The text went to the reader: its level is known when its tags pair up, and when they do not,
        // the damage is told as such.
        OwnLevelCheck::NoteElementsNotRead(&report, outer, {}, true, u"AudioProject", {u"FileVersion", u"Data"});

        QString version;
        outer.ReadElement(QStringLiteral("FileVersion"), version, QStringLiteral("-1"));
        const double versionNumber = vb::LeadingNumber(Util_TrimBlanks(version));
        if (versionNumber < 1.0) {
            MsgBox(QStringLiteral("Invalid format version"), MsgButtons::OkOnly, MsgIcon::Exclamation);
            return false;
        }
        if (versionNumber > 1.0) {
            MsgBox(QStringLiteral("Format version is newer than the one supported by this version") + kCrLf +
                       QStringLiteral("of the software"),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            return false;
        }

        outer.TakeElement(QStringLiteral("Data"), data, QString());
    }
    if (Util_TrimBlanks(data).isEmpty()) {
        MsgBox(QStringLiteral("File data is missing"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    }

    const QString folder = AudioFolderOf(FilePath);
    if (!isFolder(folder)) {
        if (MsgBox(QStringLiteral("Folder does not exist:") + kCrLf + folder + kCrLf + kCrLf + QStringLiteral("Create folder"), MsgButtons::YesNo,
                   MsgIcon::Exclamation, QStringLiteral("Error loading file"))
            != MsgAnswer::Yes)
            return false;
        Util_CreateFolderIfMissing(folder);
        if (!isFolder(folder)) {
            MsgBox(QStringLiteral("Error creating folder"));
            return false;
        }
        MsgBox(QStringLiteral("Folder created. However, if there were audio files in the") + kCrLf + QStringLiteral("original folder, those won't be loaded"));
    }

    const QString lockFile = lockFileIn(folder);
    // A folder the user may not write refuses the lock without anybody holding it: the project opens
    // read-only (see holdLockFile) rather than blaming another instance.
    if (Util_LockFileState(lockFile) == LockFileState::InUse) {
        if (MsgBox(QStringLiteral("Project already open. Force load ?"), MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
            return false;
        // A lock that a running instance holds cannot be taken away: the delete is refused while the
        // lock is held, and only a stale file goes.
        if (!Util_DeleteFile(lockFile) || !Util_LockFileAvailable(lockFile)) {
            MsgBox(QStringLiteral("Error opening project"));
            return false;
        }
    }

    audioPath_ = folder;
    if (recorder_)
        recorder_->AudioPath = folder;
    loadPaths_ = std::make_shared<LoadPathMemo>();
    const auto forgetPaths = qScopeGuard([this] { loadPaths_.reset(); });
    waveSnapshotCache()->LoadCacheData(Util_JoinPath(folder, QString::fromLatin1(WaveCacheFileName)));

    if (!LoadXMLData(data, true, true, true, report, fileDamage)) {
        MsgBox(QStringLiteral("Error loading file"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    }
    if (const QString told = report.Told(); !told.isEmpty())
        MsgBox(told, MsgButtons::OkOnly, MsgIcon::Exclamation);

    holdLockFile(folder);

    MsgParametersClass unmute;
    unmute.newValue = 0;
    send(Msg_MasterMute, unmute);

    projectPath_ = FilePath;
    opened_ = std::move(report);

    DeleteUnusedFiles();
    waveSnapshotCache()->RemoveUnusedItems();

    MsgParametersClass refresh;
    send(Msg_RefreshAll, refresh);
    MsgParametersClass viewMoved;
    viewMoved.Timepos = 0;
    send(Msg_EvEdPriv_ViewMoved, viewMoved);
    return true;
}

