// The sweep of unused takes after an open: the audio folder's .wav and .wma files that no event uses,
// the project file does not name anywhere and no project on the recent list names go to the desktop's
// trash. Nothing is deleted: the file manager can put any of them back.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "app/LRU_Class.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/TakeDisposal.h"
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

namespace {

// Which of the takes a project on the recent list names. Add audio file refers to a file where it
// lies, so a song opened here before may use a take of this folder by its path; a project whose audio
// folder is a link to this one keeps its own takes here under their bare names. Each recent file is
// read once, for the takes still in question, by the same search as the project's own file; one that
// cannot be read whole keeps them all.
std::vector<bool> namedByRecentProjects(const QString &ownProject, const QString &folder, const QStringList &takes)
{
    std::vector<bool> named(static_cast<size_t>(takes.size()), false);
    const QString ownFile = comparablePath(ownProject);
    const QString ownFolder = comparablePath(folder);
    // The folder's name before the take's, in either separator: a Windows path names it with a backslash.
    const QString folderName = QFileInfo(folder).fileName();
    QSet<QString> read;
    for (const QString &recent : LRU().Files()) {
        const QString comparable = comparablePath(recent);
        if (comparable == ownFile || read.contains(comparable))
            continue;
        read.insert(comparable);
        const QFileInfo info(corvanta::toOsPath(recent));
        if (!info.isFile() || info.size() == 0) // gone, or empty: it names nothing
            continue;

        std::vector<qsizetype> open;
        for (qsizetype i = 0; i < takes.size(); ++i)
            if (!named[static_cast<size_t>(i)])
                open.push_back(i);
        if (open.empty())
            break;
        const bool sameFolder = comparablePath(ProjectFile_Class::AudioFolderOf(recent)) == ownFolder;
        const qsizetype perTake = sameFolder ? 1 : 2;
        QStringList names;
        names.reserve(static_cast<qsizetype>(open.size()) * perTake);
        for (const qsizetype i : open) {
            if (sameFolder) {
                names << takes[i];
            } else {
                names << folderName + QLatin1Char('/') + takes[i];
                names << folderName + QLatin1Char('\\') + takes[i];
            }
        }
        const std::optional<std::vector<bool>> found = corvanta::namesInProjectFile(recent, names);
        for (size_t k = 0; k < open.size(); ++k) {
            const size_t first = k * static_cast<size_t>(perTake);
            if (!found || (*found)[first] || (perTake == 2 && (*found)[first + 1]))
                named[static_cast<size_t>(open[k])] = true;
        }
    }
    return named;
}

} // namespace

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
    // that recording exists: it stays, and the user is told so it can be added back. The others leave
    // only after an open that read the file whole: the files of channels and events that did not load
    // are still needed.
    const QDateTime saved = QFileInfo(corvanta::toOsPath(projectPath_)).lastModified();
    QStringList recordedSince, unused;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if ((*named)[static_cast<size_t>(i)])
            continue;
        if (!saved.isValid() || QFileInfo(folder + QLatin1Char('/') + candidates[i]).lastModified() > saved)
            recordedSince << candidates[i];
        else if (opened_.Whole())
            unused << candidates[i];
    }
    // A take another project uses is neither this project's to tidy nor news to tell.
    if (!recordedSince.isEmpty() || !unused.isEmpty()) {
        const QStringList inQuestion = recordedSince + unused;
        const std::vector<bool> byRecent = namedByRecentProjects(projectPath_, folder, inQuestion);
        QSet<QString> usedElsewhere;
        for (qsizetype i = 0; i < inQuestion.size(); ++i)
            if (byRecent[static_cast<size_t>(i)])
                usedElsewhere.insert(inQuestion[i]);
        const auto elsewhere = [&usedElsewhere](const QString &take) { return usedElsewhere.contains(take); };
        recordedSince.removeIf(elsewhere);
        unused.removeIf(elsewhere);
    }
    for (const QString &name : std::as_const(unused))
        TakeDisposal::Discard(folder + QLatin1Char('/') + name); // where no trash takes it, it stays
    if (!recordedSince.isEmpty()) {
        constexpr qsizetype kNamesShown = 20;
        QString list = recordedSince.mid(0, kNamesShown).join(kCrLf);
        if (recordedSince.size() > kNamesShown)
            list += kCrLf + QStringLiteral("... and %1 more").arg(recordedSince.size() - kNamesShown);
        MsgBox(QStringLiteral("The audio folder holds takes recorded after the project was last saved, which the project does not use:") + kCrLf
                   + list + kCrLf + kCrLf + QStringLiteral("They were left in ") + audioPath_ + kCrLf
                   + QStringLiteral("Add them back with Edit > Add audio file...") + kCrLf
                   + QStringLiteral("If the project is saved without them, the next open moves them to the desktop's trash."),
               MsgButtons::OkOnly, MsgIcon::Information);
        corvanta::Ui().fileDialogs().showFolderNext(audioPath_);
    }
}
