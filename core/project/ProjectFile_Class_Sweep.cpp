// The sweep of unused takes after an open: the audio folder's .wav and .wma files that no event uses
// and the project file does not name anywhere go to the desktop's trash. Nothing is deleted: the file
// manager can put any of them back.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/TakeNameSearch.h"
#include "util/UtilPaths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

using namespace projectfile;

bool ProjectFile_Class::audioFolderSharedWithAnotherProject() const
{
    if (projectPath_.isEmpty())
        return false;
    // A folder reached through a link may be another project's own (or another's may lead here).
    if (QFileInfo(corvanta::toOsPath(audioPath_)).isSymLink())
        return true;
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

namespace {

// A name the file system gave in bytes that are not text here cannot be compared.
bool nameReadsAsText(const QString &name)
{
    return !name.contains(QChar::ReplacementCharacter) && QFile::decodeName(QFile::encodeName(name)) == name;
}

} // namespace

// ---- Unused files -----------------------------------------------------------------------------------

void ProjectFile_Class::DeleteUnusedFiles()
{
    if (audioPath_.isEmpty()) {
        MsgBox(QStringLiteral("ProjectFile_Class::DeleteUnusedFiles") + kCrLf + QStringLiteral("AudioPath is empty"));
        return;
    }
    // Another project's takes in a folder it shares with this one (a copy kept of a damaged file among
    // them) are none of this open's business.
    if (projectPath_.isEmpty() || audioFolderSharedWithAnotherProject())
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

    // A take that is a link leads to a file elsewhere, perhaps another project's: moving the link would
    // tidy nothing, and it stays.
    const QString folder = corvanta::toOsPath(audioPath_);
    // A file that is no link is found in the folder's own comparable form: the folder is resolved once,
    // not every file through every folder above it.
    const QString comparableFolder = comparablePath(folder) + QLatin1Char('/');
    QStringList candidates;
    for (const QString &pattern : {QStringLiteral("*.wav"), QStringLiteral("*.wma")}) {
        for (const QString &name : corvanta::listPlainFiles(folder, pattern)) {
            const QString file = folder + QLatin1Char('/') + name;
            if (!used.contains(comparableFolder + name.toLower()) && !usedNames.contains(name.toLower()) && nameReadsAsText(name)
                && !QFileInfo(file).isSymLink())
                candidates << name;
        }
    }
    if (candidates.isEmpty())
        return;

    // What the events hold is only what the reader made of the file. The file itself decides: it must
    // read back whole, and a take whose name it holds anywhere, in any form, stays.
    const std::optional<std::vector<bool>> named = corvanta::namesInProjectFile(projectPath_, candidates);
    if (!named)
        return;

    // A take recorded after the last save (the program ended before the next one) is the only place
    // that recording exists: it stays, and the user is told so it can be added back.
    const QDateTime saved = QFileInfo(corvanta::toOsPath(projectPath_)).lastModified();
    QStringList recordedSince;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if ((*named)[static_cast<size_t>(i)])
            continue;
        const QString file = folder + QLatin1Char('/') + candidates[i];
        if (!saved.isValid() || QFileInfo(file).lastModified() > saved) {
            recordedSince << candidates[i];
            continue;
        }
        // The files of channels and events that did not load are still needed.
        if (opened_.Whole())
            Util_MoveToTrash(file); // where no trash takes it, it stays
    }
    if (!recordedSince.isEmpty()) {
        constexpr qsizetype kNamesShown = 20;
        QString list = recordedSince.mid(0, kNamesShown).join(kCrLf);
        if (recordedSince.size() > kNamesShown)
            list += kCrLf + QStringLiteral("... and %1 more").arg(recordedSince.size() - kNamesShown);
        MsgBox(QStringLiteral("The audio folder holds takes recorded after the project was last saved, which the project does not use:") + kCrLf
                   + list + kCrLf + kCrLf + QStringLiteral("They were left in ") + audioPath_ + kCrLf
                   + QStringLiteral("Add them back with Edit > Add audio file..."),
               MsgButtons::OkOnly, MsgIcon::Information);
    }
}
