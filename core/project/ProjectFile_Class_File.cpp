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
#include "util/LegacyCodePage.h"
#include "util/UtilTextFiles.h"
#include "util/UtilXmlBalance.h"
#include "util/UtilXmlText.h"
#include "vb/NumberText.h"
#include "xml/UTIL_XMLLoadNotes.h"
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

// The lines of a load's report for what its documents noted: items lost and counts that disagree, by
// kind of item, and the names of values that did not read.
QStringList loadNotesTold(const std::vector<UTIL_XMLLoadNotes::Note> &notes)
{
    QStringList told;
    const QString numbering = QStringLiteral("Some %1 were stored under a wrong number; all were read");
    QStringList kinds;
    QHash<QString, std::pair<int64_t, int64_t>> lost, counted;
    QStringList values;
    for (const UTIL_XMLLoadNotes::Note &note : notes) {
        if (note.kind == UTIL_XMLLoadNotes::Kind::Value) {
            if (!values.contains(note.what, Qt::CaseInsensitive))
                values << note.what;
            continue;
        }
        if (note.kind == UTIL_XMLLoadNotes::Kind::Numbering)
            continue;
        if (!kinds.contains(note.what))
            kinds << note.what;
        auto &sum = note.kind == UTIL_XMLLoadNotes::Kind::Lost ? lost[note.what] : counted[note.what];
        sum.first += note.count;
        sum.second += note.total;
    }
    for (const QString &kind : kinds)
        if (lost.contains(kind))
            told << QStringLiteral("Error loading %1 of %2 %3").arg(lost[kind].first).arg(lost[kind].second).arg(kind);
    for (const UTIL_XMLLoadNotes::Note &note : notes)
        if (note.kind == UTIL_XMLLoadNotes::Kind::Numbering && !told.contains(numbering.arg(note.what)))
            told << numbering.arg(note.what);
    for (const QString &kind : kinds)
        if (counted.contains(kind))
            told << QStringLiteral("The number of %1 stored (%2) does not match the %3 found").arg(kind).arg(counted[kind].first).arg(counted[kind].second);
    constexpr qsizetype kValuesNamed = 8;
    if (!values.isEmpty())
        told << QStringLiteral("Values that could not be read: ") + values.mid(0, kValuesNamed).join(QStringLiteral(", "))
                    + (values.size() > kValuesNamed ? QStringLiteral(", ...") : QString());
    return told;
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

// A project file that starts as one but does not end with the project's closing tag: a copy or a save
// that stopped part of the way. Whatever it would read as, a part of it is missing.
bool endsBeforeItsProject(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const qsizetype firstTag = trimmed.indexOf(QLatin1Char('<'));
    if (firstTag < 0 || !trimmed.mid(firstTag + 1).startsWith(QLatin1String("audioproject"), Qt::CaseInsensitive))
        return false; // not a project at all: refused as such
    const qsizetype lastTag = trimmed.lastIndexOf(QLatin1Char('<'));
    return !trimmed.endsWith(QLatin1Char('>'))
           || trimmed.mid(lastTag + 1, trimmed.size() - lastTag - 2).trimmed().compare(QLatin1String("/audioproject"), Qt::CaseInsensitive) != 0;
}

} // namespace

// ---- Damage in the file's tags ---------------------------------------------------------------------

// Where the closing tags that close nothing lie in a project file's text, and the text without them. A
// stray closing tag of an element around the one it stands in (a `</Data>` inside the metronome's
// document) would end that element early for the reader, and everything after it would be lost: left
// out, the rest reads whole. A channel's damage is counted by channel, as the channel reports its own.
ProjectFile_Class::FileTagDamage ProjectFile_Class::fileTagDamageOf(QString &text)
{
    FileTagDamage damage;
    UtilXMLBalance balance = Util_XMLCheckBalance(text);
    if (balance.balanced)
        return damage;
    const auto channelOf = [](const UtilXMLBalance::Stray &stray) {
        for (const QString &open : stray.openPath)
            if (open.startsWith(QLatin1String("musicchannel ")) || open.startsWith(QLatin1String("voicechannel ")))
                return open;
        return QString();
    };
    if (!balance.mended) {
        // Tags out of step from some point on: a channel's own check tells when that point lies in a
        // channel; anywhere else it is the project's.
        damage.projectUnread = balance.strays.empty() || channelOf(balance.strays.front()).isEmpty();
        return damage;
    }
    QHash<QString, bool> channels; // channel item -> every stray in it was safely left out
    for (const UtilXMLBalance::Stray &stray : balance.strays) {
        const QString channel = channelOf(stray);
        if (channel.isEmpty()) {
            damage.projectMended = true;
            damage.projectUnread = damage.projectUnread || !stray.keepsAll;
        } else {
            channels[channel] = channels.value(channel, true) && stray.keepsAll;
        }
    }
    for (const bool keptAll : channels)
        ++(keptAll ? damage.channelsMended : damage.channelsUnread);
    text = std::move(*balance.mended);
    return damage;
}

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

    // Every value, count and item the documents hold that is not read as it stands is noted here.
    UTIL_XMLLoadNotes notes;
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
    const bool marksLoaded = !markList_ || markList_->LoadXMLData(marks, AssignNewIDs);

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
    int32_t mended = fileTagDamage_.channelsMended, unreadable = fileTagDamage_.channelsUnread;
    fileTagDamage_.channelsMended = fileTagDamage_.channelsUnread = 0;
    // Every channel item the text holds is read, whatever the stored count says: a count that is
    // missing, too small or unreadable must not hide channels (and so their takes).
    const auto loadList = [&](const QString &countName, QString (*itemName)(int32_t), QStringView elementName, ChannelList &list,
                              int64_t &total) {
        int32_t announced = 0;
        r.ReadElement(countName, announced, 0);
        const ChannelList before = std::move(list);
        list = ChannelList();
        int32_t failed = 0;
        const auto loadChannel = [&](const QString &channelXml) {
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
                return;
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
        };
        // A damaged count cannot make this loop run (or make channels) beyond what the text holds: it
        // stops once every channel item in the text was found, and a channel's document takes far more
        // than 16 characters.
        const int32_t itemsInText = Util_XMLCountFilledElements(XMLData, elementName);
        // Channels under a number given twice, beyond the count, or written otherwise are read too.
        const UtilXMLListRead read = Util_XMLReadList(
            XMLData, elementName, 0, std::min<int64_t>(announced, XMLData.size() / 16), itemsInText,
            [&](int64_t i) { return r.ReadNested(itemName(static_cast<int32_t>(i)), true); }, loadChannel);
        const auto itemsFound = static_cast<int32_t>(read.found + read.foundAfter);
        if (announced == itemsInText && read.foundAfter > 0)
            UTIL_XMLLoadNotes::NoteNumbering(QStringLiteral("channel(s)"));
        // A channel whose item never closes cannot be read at all; channels the count announces that
        // the text does not hold are lost as well.
        failed += std::max(0, itemsInText - itemsFound);
        if (announced > itemsInText)
            failed += announced - itemsInText;
        else if (announced < itemsInText)
            UTIL_XMLLoadNotes::NoteCount(QStringLiteral("channel(s)"), announced, itemsInText);
        total += std::max(announced, itemsInText);
        return failed;
    };

    int64_t channelsTotal = 0;
    int32_t failed = loadList(QStringLiteral("MusicChannelArray_C"), &musicItem, u"MusicChannel", musicChannels_, channelsTotal);
    failed += loadList(QStringLiteral("VoiceChannelArray_C"), &voiceItem, u"VoiceChannel", voiceChannels_, channelsTotal);

    // One report of everything that was not read as it stood.
    QStringList told;
    if (!marksLoaded)
        told << QStringLiteral("Error loading marks");
    if (failed > 0)
        told << QStringLiteral("Error loading %1 of %2 channel(s)").arg(failed).arg(channelsTotal);
    if (eventsLost > 0)
        told << QStringLiteral("Error loading %1 of %2 event(s)").arg(eventsLost).arg(eventsStored);
    told << loadNotesTold(notes.Notes());
    if (mended > 0)
        told << QStringLiteral("Damaged data in %1 of %2 channel(s) was repaired:\r\nclosing tags that closed nothing were left out")
                    .arg(mended)
                    .arg(channelsTotal);
    if (unreadable > 0)
        told << QStringLiteral("Damaged data in %1 of %2 channel(s):\r\nparts of it could not be read").arg(unreadable).arg(channelsTotal);
    if (fileTagDamage_.projectUnread)
        told << QStringLiteral("Damaged data in the project:\r\nparts of it could not be read");
    else if (fileTagDamage_.projectMended)
        told << QStringLiteral("Damaged data in the project was repaired:\r\nclosing tags that closed nothing were left out");
    fileTagDamage_ = FileTagDamage();
    if (!told.isEmpty())
        MsgBox(told.join(QStringLiteral("\r\n\r\n")), MsgButtons::OkOnly, MsgIcon::Exclamation);

    // Whatever was told may have cost takes that the text names: the sweep must not take them for unused.
    loadHadFailures_ = !told.isEmpty();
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

    // The first save over a file that did not read whole keeps that file as it was: what the load
    // could not read (a channel, an event) is still named there, with its takes.
    if (keepFileOnSave_ && !newName && QFileInfo(corvanta::toOsPath(target)).isFile()) {
        const QString kept = KeptCopyPathOf(target);
        if (kept.isEmpty() || !QFile::copy(corvanta::toOsPath(target), corvanta::toOsPath(kept))) {
            MsgBox(QStringLiteral("The project was opened with damaged data, and a copy of the file as it was opened") + kCrLf
                       + QStringLiteral("could not be kept beside it. Project wasn't saved.") + kCrLf + kCrLf
                       + QStringLiteral("Use Save as... to save it under another name."),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            return false;
        }
        keepFileOnSave_ = false;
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

    if (newName)
        audioPath_ = newFolder;
    waveSnapshotCache()->SaveCacheData(Util_JoinPath(audioPath_, QString::fromLatin1(WaveCacheFileName)));

    inTempFolder_ = false;
    projectPath_ = target;
    wasModified = false;
    // A file saved under a new name holds what was read; the damaged one stays as it was.
    keepFileOnSave_ = false;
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
    if (endsBeforeItsProject(text)) {
        MsgBox(QStringLiteral("File is incomplete: it ends before the end of the project"), MsgButtons::OkOnly, MsgIcon::Exclamation,
               QStringLiteral("Error loading file"));
        return false;
    }
    fileTagDamage_ = fileTagDamageOf(text);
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

    const uint64_t messagesBefore = corvanta::MessagesShown();
    audioPath_ = folder;
    if (recorder_)
        recorder_->AudioPath = folder;
    loadPaths_ = std::make_shared<LoadPathMemo>();
    const auto forgetPaths = qScopeGuard([this] { loadPaths_.reset(); });
    waveSnapshotCache()->LoadCacheData(Util_JoinPath(folder, QString::fromLatin1(WaveCacheFileName)));

    // Read whole; a refusal below must not leave it for the next LoadXMLData (an undo).
    const auto forgetDamage = qScopeGuard([this] { fileTagDamage_ = FileTagDamage(); });
    if (!LoadXMLData(data, true, true, true)) {
        MsgBox(QStringLiteral("Error loading file"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        return false;
    }

    holdLockFile(folder);

    MsgParametersClass unmute;
    unmute.newValue = 0;
    send(Msg_MasterMute, unmute);

    projectPath_ = FilePath;
    // Anything the user was told while the file was read means it was not read whole.
    keepFileOnSave_ = loadHadFailures_ || corvanta::MessagesShown() != messagesBefore;
    loadHadFailures_ = keepFileOnSave_;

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

QString ProjectFile_Class::KeptCopyPathOf(const QString &projectFilePath)
{
    // "Song.audioproj" is kept as "Song.as opened.audioproj": the dot right after the name the audio
    // folder is made from keeps both files on one folder, and the extension keeps it a project.
    const QString folder = Util_GetFolderPath(projectFilePath);
    QString name = Util_GetFileName(projectFilePath);
    const QString extension = QStringLiteral(".audioproj");
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    for (int n = 1; n <= 1000; ++n) {
        const QString candidate =
            Util_JoinPath(folder, name + QStringLiteral(".as opened") + (n > 1 ? QStringLiteral(" %1").arg(n) : QString()) + extension);
        if (!QFileInfo::exists(corvanta::toOsPath(candidate)))
            return candidate;
    }
    return {};
}

namespace {

// Numeric character references ("&#39;", "&#x27;"): the program never writes them, another editor may.
QString withNumericReferencesResolved(const QString &text)
{
    qsizetype at = text.indexOf(QLatin1String("&#"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (; at >= 0; at = text.indexOf(QLatin1String("&#"), at + 1)) {
        // Its ";" stands at most ten characters after the "&".
        const qsizetype semicolon = QStringView(text).mid(at, 11).indexOf(QLatin1Char(';'));
        if (semicolon <= 2)
            continue;
        const QStringView number = QStringView(text).mid(at + 2, semicolon - 2);
        bool ok = false;
        const uint value = number.startsWith(QLatin1Char('x'), Qt::CaseInsensitive) ? number.mid(1).toUInt(&ok, 16) : number.toUInt(&ok, 10);
        if (!ok || value == 0 || value > 0x10FFFF)
            continue;
        out.append(QStringView(text).mid(copied, at - copied));
        const char32_t character = value;
        out.append(QString::fromUcs4(&character, 1));
        at += semicolon;
        copied = at + 1;
    }
    out.append(QStringView(text).mid(copied));
    return out;
}

// A name (or text) in the one form the sweep compares: case folded, composed.
QString comparableName(const QString &text)
{
    return text.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// The project file's raw text in every reading the program knows, for the question whether it names a
// file: as UTF-8, in the code page (the configured one and Windows-1252), run by run, each with its
// character references resolved. Nothing when the file cannot be read whole. (Whether its tags pair up
// was told by the load, which then was not whole.)
std::optional<QStringList> readingsOfProjectFile(const QString &projectPath)
{
    QFile file(corvanta::toOsPath(projectPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size() || bytes.isEmpty())
        return std::nullopt;
    QStringList decoded{corvanta::LegacyCodePage::decodeText(bytes), QString::fromUtf8(bytes), corvanta::LegacyCodePage::current().decode(bytes),
                        corvanta::LegacyCodePage::windows1252().decode(bytes)};
    decoded.removeDuplicates();
    QStringList readings;
    for (const QString &text : decoded) {
        const QString plain = comparableName(text);
        readings << plain;
        // Case folded first, so that the named entities are found in any case ("&AMP;").
        const QString resolved =
            Util_XMLUnescape(withNumericReferencesResolved(text).toCaseFolded()).normalized(QString::NormalizationForm_C);
        if (resolved != plain)
            readings << resolved;
    }
    return readings;
}

} // namespace

void ProjectFile_Class::DeleteUnusedFiles()
{
    if (audioPath_.isEmpty()) {
        MsgBox(QStringLiteral("ProjectFile_Class::DeleteUnusedFiles") + kCrLf + QStringLiteral("AudioPath is empty"));
        return;
    }
    // The files of channels and events that did not load are still needed; so are another project's
    // takes in a folder it shares with this one (a copy kept of a damaged file among them).
    if (loadHadFailures_ || projectPath_.isEmpty() || audioFolderSharedWithAnotherProject())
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
    QStringList candidates;
    for (const QString &pattern : {QStringLiteral("*.wav"), QStringLiteral("*.wma")}) {
        for (const QString &name : corvanta::listPlainFiles(folder, pattern)) {
            const QString file = folder + QLatin1Char('/') + name;
            if (!used.contains(comparablePath(file)) && !usedNames.contains(name.toLower()))
                candidates << name;
        }
    }
    if (candidates.isEmpty())
        return;

    // What the events hold is only what the reader made of the file. The file itself decides: it must
    // read back whole, and a file whose name it holds anywhere, in any letter case and
    // any reading, with or without folders, stays.
    const std::optional<QStringList> readings = readingsOfProjectFile(projectPath_);
    if (!readings)
        return;
    for (const QString &name : candidates) {
        // A name the file system gave in bytes that are not text here cannot be compared: it stays.
        if (name.contains(QChar::ReplacementCharacter) || QFile::decodeName(QFile::encodeName(name)) != name)
            continue;
        const QString needle = comparableName(name);
        if (std::any_of(readings->begin(), readings->end(), [&](const QString &text) { return text.contains(needle); }))
            continue;
        Util_DeleteFileQuiet(folder + QLatin1Char('/') + name);
    }
}
