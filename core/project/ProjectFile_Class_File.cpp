// The project on disk: the project file beside its audio folder, the folder's lock file, the temporary
// folder of a new project, event file paths, save (also under a new name, carrying the audio folder
// over), load with its checks, and the removal of audio files that nothing uses any more.
//
// Windows paths stored by the Windows program stay readable: both separators are accepted, relative
// event paths are resolved inside the audio folder (ignoring case when the name on disk differs) and
// are never rewritten, and a drive-letter path names nothing here, so its event reaches the
// missing-file dialogue.
#include "project/ProjectFile_Class.h"

#include "app/AppPaths_Class.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/MarkList_Class.h"
#include "project/Metronome_Class.h"
#include "project/Recorder_Class.h"
#include "project/WaveSnapshotCacheSeam.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilLockFile.h"
#include "util/UtilPaths.h"
#include "util/UtilTextFiles.h"
#include "util/UtilXmlText.h"
#include "vb/NumberText.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>

using corvanta::MsgAnswer;
using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Space a save under a new name keeps free beyond what it copies.
constexpr double kSaveSpareBytes = 10000000.0;

QString lockFileIn(const QString &folder)
{
    return Util_JoinPath(folder, QString::fromLatin1(ProjectFile_Class::LockFileName));
}

QString musicItem(int32_t i)
{
    return QStringLiteral("MusicChannel item=\"%1\"").arg(i);
}

QString voiceItem(int32_t i)
{
    return QStringLiteral("VoiceChannel item=\"%1\"").arg(i);
}

bool isFolder(const QString &path)
{
    const QString os = corvanta::toOsPath(path);
    return !os.isEmpty() && QFileInfo(os).isDir();
}

// A path in one form for comparisons: absolute, cleaned, through symbolic links where the file exists,
// lower-cased (names are compared ignoring case, as on the file system the projects come from).
QString comparablePath(const QString &path)
{
    const QString os = corvanta::toOsPath(path);
    if (os.isEmpty())
        return {};
    const QFileInfo info(os);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical).toLower();
}

// The number of event records a channel's document stores, used or not by the loader: every
// `EventData` element with content in its own events (not in documents nested elsewhere in it). The
// store leaves a record free when its item cannot be read and still reports success, so comparing this
// with what loaded tells whether events were lost.
int32_t storedEventCount(const QString &channelXml)
{
    return Util_XMLCountFilledElements(Util_XMLOwnLevel(channelXml).nested.value(QStringLiteral("events")), u"EventData");
}

// The ID a channel document stores at its own level; -1 when it has none.
double storedChannelID(const QString &channelXml)
{
    UTIL_XMLRead r;
    r.SetXMLString(Util_XMLOwnLevel(channelXml).shallow);
    r.SetHasMasterTag(true);
    double id = -1;
    r.ReadElement(QStringLiteral("ID"), id, -1.0);
    return id;
}

int32_t loadedEventCount(const Channel_Class &channel)
{
    if (!channel.CDC)
        return 0;
    int32_t count = 0;
    for (int32_t id = channel.CDC->GetFirstEvent_ID(); id != -1; id = channel.CDC->GetNextEvent_ID(id))
        ++count;
    return count;
}

} // namespace

// ---- Paths ------------------------------------------------------------------------------------------

QString ProjectFile_Class::AudioFolderOf(const QString &projectFilePath)
{
    return Util_RemoveExtension(projectFilePath) + QStringLiteral(" - Audio files");
}

struct ProjectFile_Class::LoadPathMemo {
    struct Present {
        QString resolved;
        QString comparable; // comparablePath(resolved), once asked for
    };
    QHash<QString, Present> present;
};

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
        return QDir().mkdir(corvanta::toOsPath(folder)) ? folder : QString();
    }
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

// ---- The project document ---------------------------------------------------------------------------

QString ProjectFile_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("ProjectFile_Class"));
    w.Add_Element(QStringLiteral("ID"), classID_);
    w.Add_Element(QStringLiteral("Counter_MarkN"), Counter_MarkN);
    w.Add_Element(QStringLiteral("chn_Music_ChannelCounter"), chn_Music_ChannelCounter);
    w.Add_Element(QStringLiteral("chn_Voice_ChannelCounter"), chn_Voice_ChannelCounter);
    w.Add_Element(QStringLiteral("Marks"), markList_ ? markList_->GetXMLData() : QString(), true);
    w.Add_Element(QStringLiteral("Recorder"), recorder_ ? recorder_->GetXMLData() : QString(), true);
    w.Add_Element(QStringLiteral("Metronome"), metronome_ ? metronome_->GetXMLData() : QString(), true);
    w.Add_Element(QStringLiteral("MusicChannelArray_C"), Chn_GetMusicChannel_TotalN());
    for (int32_t i = 0; i < Chn_GetMusicChannel_TotalN(); ++i)
        w.Add_Element(musicItem(i), musicChannels_[static_cast<size_t>(i)]->GetXMLData(), true);
    w.Add_Element(QStringLiteral("VoiceChannelArray_C"), Chn_GetVoiceChannel_TotalN());
    for (int32_t i = 0; i < Chn_GetVoiceChannel_TotalN(); ++i)
        w.Add_Element(voiceItem(i), voiceChannels_[static_cast<size_t>(i)]->GetXMLData(), true);
    return w.GetXMLString();
}

bool ProjectFile_Class::LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool LoadRecorderData, bool ShowWarnings)
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();

    UTIL_XMLRead r;
    r.SetHasMasterTag(true);
    r.SetXMLString(XMLData);
    if (Util_FirstWord(r.MasterTag()).toLower() != QLatin1String("projectfile_class"))
        return false;

    if (AssignNewIDs) {
        classID_ = Module1_NewClassID();
    } else {
        double storedID = -1;
        r.ReadElement(QStringLiteral("ID"), storedID, -1.0);
        if (storedID == -1)
            return false;
        classID_ = storedID;
    }

    r.ReadElement(QStringLiteral("Counter_MarkN"), Counter_MarkN, 1);
    r.ReadElement(QStringLiteral("chn_Music_ChannelCounter"), chn_Music_ChannelCounter, 1);
    r.ReadElement(QStringLiteral("chn_Voice_ChannelCounter"), chn_Voice_ChannelCounter, 1);

    QString marks;
    r.ReadElement(QStringLiteral("Marks"), marks, QString(), true);
    if (markList_ && !markList_->LoadXMLData(marks, AssignNewIDs))
        MsgBox(QStringLiteral("Error loading marks"), MsgButtons::OkOnly, MsgIcon::Exclamation);

    if (LoadRecorderData) {
        QString recorder;
        r.ReadElement(QStringLiteral("Recorder"), recorder, QString(), true);
        if (recorder_)
            recorder_->LoadXMLData(recorder);
    }

    QString metronome;
    r.ReadElement(QStringLiteral("Metronome"), metronome, QString(), true);
    if (metronome_)
        metronome_->LoadXMLData(metronome, false);

    int64_t eventsStored = 0, eventsLost = 0;
    // Channels loaded from documents whose tags did not pair up (see Channel_Class::LastLoadDamage).
    int32_t mended = 0, unreadable = 0;
    const auto loadList = [&](const QString &countName, QString (*itemName)(int32_t), QStringView elementName, ChannelList &list,
                              int32_t &announced) {
        r.ReadElement(countName, announced, 0);
        const ChannelList before = std::move(list);
        list = ChannelList();
        int32_t failed = 0;
        // A damaged count cannot make this loop run (or make channels) beyond what the text holds: it
        // stops once every channel item in the text was found, and a channel's document takes far more
        // than 16 characters.
        const int32_t itemsInText = Util_XMLCountFilledElements(XMLData, elementName);
        int32_t itemsFound = 0;
        int64_t lastPossible = std::min<int64_t>(announced, XMLData.size() / 16);
        for (int32_t i = 0; i < lastPossible; ++i) {
            if (itemsFound >= itemsInText) {
                // The rest of the announced items are missing: counted as failed, not looked up.
                lastPossible = i;
                break;
            }
            QString channelXml;
            if (!r.ReadElement(itemName(i), channelXml, QString(), true) || Util_TrimBlanks(channelXml).isEmpty()) {
                ++failed;
                continue;
            }
            ++itemsFound;
            const std::shared_ptr<Channel_Class> channel = Channel_Class::Create();
            if (!channel->LoadXMLData(channelXml, AssignNewIDs, true, ShowWarnings)) {
                ++failed;
                // Restoring this project's own state (undo): a channel the state names that cannot be
                // restored stays as it is rather than vanish with its events.
                if (!AssignNewIDs) {
                    const double id = storedChannelID(channelXml);
                    const auto kept = std::find_if(before.begin(), before.end(), [id](const auto &c) { return c && c->ClassID() == id; });
                    if (kept != before.end())
                        list.push_back(*kept);
                }
                continue;
            }
            if (channel->LastLoadDamage() == Channel_Class::LoadDamage::Mended)
                ++mended;
            else if (channel->LastLoadDamage() == Channel_Class::LoadDamage::Unreadable)
                ++unreadable;
            // The event store counted its items as it loaded them, from the very document this would
            // find, unless the channel read a mended copy of it.
            const int32_t stored = channel->LastLoadDamage() != Channel_Class::LoadDamage::Mended && channel->CDC
                                       ? channel->CDC->ItemsInLastDocument()
                                       : storedEventCount(channelXml);
            eventsStored += stored;
            eventsLost += std::max(0, stored - loadedEventCount(*channel));
            list.push_back(channel);
        }
        if (announced > lastPossible)
            failed += static_cast<int32_t>(announced - lastPossible);
        return failed;
    };

    int32_t musicAnnounced = 0, voiceAnnounced = 0;
    int32_t failed = loadList(QStringLiteral("MusicChannelArray_C"), &musicItem, u"MusicChannel", musicChannels_, musicAnnounced);
    failed += loadList(QStringLiteral("VoiceChannelArray_C"), &voiceItem, u"VoiceChannel", voiceChannels_, voiceAnnounced);
    if (failed > 0)
        MsgBox(QStringLiteral("Error loading %1 of %2 channel(s)").arg(failed).arg(static_cast<int64_t>(musicAnnounced) + voiceAnnounced));
    if (eventsLost > 0)
        MsgBox(QStringLiteral("Error loading %1 of %2 event(s)").arg(eventsLost).arg(eventsStored));
    const int64_t announced = static_cast<int64_t>(musicAnnounced) + voiceAnnounced;
    if (mended > 0)
        MsgBox(QStringLiteral("Damaged data in %1 of %2 channel(s) was repaired:\r\nclosing tags that closed nothing were left out")
                   .arg(mended)
                   .arg(announced),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
    if (unreadable > 0)
        MsgBox(QStringLiteral("Damaged data in %1 of %2 channel(s):\r\nparts of it could not be read").arg(unreadable).arg(announced),
               MsgButtons::OkOnly, MsgIcon::Exclamation);

    // A damaged channel may name takes that were not read: the sweep must not take them for unused.
    loadHadFailures_ = failed > 0 || eventsLost > 0 || mended > 0 || unreadable > 0;
    return true;
}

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
                                        QStringList &createdFolders)
{
    const QString source = corvanta::toOsPath(audioPath_);
    const QString target = corvanta::toOsPath(targetFolder);
    QStringList names;
    for (const QString &name : corvanta::listPlainFiles(source))
        if (name.compare(QString::fromLatin1(LockFileName), Qt::CaseInsensitive) != 0)
            names << name;
    names << subfolderFiles;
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
        Util_DeleteFileQuiet(destination);
        if (!QFile::copy(source + QLatin1Char('/') + name, destination)) {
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
    // incomplete folder. Files it replaced in an existing folder were given up by the user's "Yes".
    QStringList copiedFiles;
    QStringList createdFolders; // deepest first
    bool createdFolder = false;
    const auto undoCopy = [&] {
        for (const QString &file : copiedFiles)
            Util_DeleteFileQuiet(file);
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
        if (!audioPath_.isEmpty() && !copyAudioFolder(newFolder, subfolderFiles, copiedFiles, createdFolders)) {
            undoCopy();
            return false;
        }
    }

    UTIL_XMLWrite outer;
    outer.declareElementType = false;
    outer.SetMasterTag(QStringLiteral("AudioProject"));
    outer.Add_Element(QStringLiteral("FileVersion"), QStringLiteral("1.0"));
    outer.Add_Element(QStringLiteral("Data"), GetXMLData(), true);
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kCrLf + outer.GetXMLString();
    // Written beside the target and renamed over it: an interrupted save leaves the previous file.
    if (!Util_WriteTextFile(target, text)) {
        MsgBox(QStringLiteral("Error creating file"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        if (newName)
            undoCopy();
        return false;
    }

    if (newName)
        audioPath_ = newFolder;
    waveSnapshotCache()->SaveCacheData(Util_JoinPath(audioPath_, QString::fromLatin1(WaveCacheFileName)));

    inTempFolder_ = false;
    projectPath_ = target;
    wasModified = false;
    if (recorder_)
        recorder_->AudioPath = audioPath_;

    // Kept without a gap when the folder stays: a second instance could take the lock in between.
    if (newName || lockFile_ == InvalidLockFileHandle)
        holdLockFile(audioPath_);
    return true;
}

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
    QString data;
    {
        // The file's document is megabytes: the reader cleans it where it is and the data is cut out of
        // it, not copied (and keeps the reader's index, so it is not indexed twice).
        UTIL_XMLRead outer;
        outer.ReadElementType = false;
        outer.SetHasMasterTag(true);
        outer.SetXMLString(std::move(text));
        if (Util_FirstWord(outer.MasterTag()).toLower() != QLatin1String("audioproject"))
            return false;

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

    if (!LoadXMLData(data, true, true, true)) {
        MsgBox(QStringLiteral("Error loading file"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    }

    holdLockFile(folder);

    MsgParametersClass unmute;
    unmute.newValue = 0;
    send(Msg_MasterMute, unmute);

    projectPath_ = FilePath;

    DeleteUnusedFiles();
    waveSnapshotCache()->RemoveUnusedItems();

    MsgParametersClass refresh;
    send(Msg_RefreshAll, refresh);
    MsgParametersClass viewMoved;
    viewMoved.Timepos = 0;
    send(Msg_EvEdPriv_ViewMoved, viewMoved);
    return true;
}

// ---- Unused files -----------------------------------------------------------------------------------

bool ProjectFile_Class::audioFolderSharedWithAnotherProject() const
{
    if (projectPath_.isEmpty())
        return false;
    // "My.song.audioproj" and "My.other.audioproj" both keep their takes in "My - Audio files".
    const QString ownFolder = comparablePath(AudioFolderOf(projectPath_));
    const QString ownFile = comparablePath(projectPath_);
    const QString parent = Util_GetFolderPath(projectPath_);
    for (const QString &name : corvanta::listPlainFiles(parent, QStringLiteral("*.audioproj"))) {
        const QString sibling = Util_JoinPath(parent, name);
        if (comparablePath(sibling) != ownFile && comparablePath(AudioFolderOf(sibling)) == ownFolder)
            return true;
    }
    return false;
}

void ProjectFile_Class::DeleteUnusedFiles()
{
    if (audioPath_.isEmpty()) {
        MsgBox(QStringLiteral("ProjectFile_Class::DeleteUnusedFiles") + kCrLf + QStringLiteral("AudioPath is empty"));
        return;
    }
    // The files of channels and events that did not load are still needed; so are another project's
    // takes in a folder it shares with this one.
    if (loadHadFailures_ || audioFolderSharedWithAnotherProject())
        return;

    // Every file an event resolves to is kept, however its path was written: relative or absolute,
    // either separator, any letter case. A drive-letter path cannot resolve here; the file of that name
    // in the audio folder is kept for it, since a Windows project usually names its own takes that way.
    QSet<QString> used;
    QSet<QString> usedNames;
    QSet<QString> storedSeen; // events share their takes: each stored path is looked at once
    for (const QString &stored : waveEventFilePaths()) {
        if (storedSeen.contains(stored))
            continue;
        storedSeen.insert(stored);
        if (corvanta::isDrivePath(stored)) {
            usedNames.insert(Util_GetFileName(stored).toLower());
        } else if (const auto known = loadPaths_ ? loadPaths_->present.find(stored) : QHash<QString, LoadPathMemo::Present>::iterator();
                   loadPaths_ && known != loadPaths_->present.end()) {
            if (known->comparable.isEmpty())
                known->comparable = comparablePath(known->resolved);
            used.insert(known->comparable);
        } else if (const std::optional<QString> resolved = FixAudioFilePath(stored)) {
            used.insert(comparablePath(*resolved));
        }
    }

    const QString folder = corvanta::toOsPath(audioPath_);
    for (const QString &pattern : {QStringLiteral("*.wav"), QStringLiteral("*.wma")}) {
        for (const QString &name : corvanta::listPlainFiles(folder, pattern)) {
            const QString file = folder + QLatin1Char('/') + name;
            if (!used.contains(comparablePath(file)) && !usedNames.contains(name.toLower()))
                Util_DeleteFileQuiet(file);
        }
    }
}
