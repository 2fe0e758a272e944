// The program's folders at start: creating the missing ones and purging the temporary projects that
// earlier runs left behind. A purge never destroys a recording: a crash or a kill leaves a never saved
// project's takes in its temporary folder, and that folder is kept under a name of its own.
#include "app/Module1.h"

#include "app/AppPaths_Class.h"
#include "app/LRU_Class.h"
#include "project/ProjectFile_Class.h"
#include "util/PortPaths.h"
#include "util/UtilLockFile.h"
#include "util/TakeDisposal.h"
#include "util/UtilPaths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The configured folders usually lie below XDG folders that a fresh account may not have yet
// (~/.local/share), so their missing parents are made too; Windows always had the special folders.
void createFolderWithParents(const QString &folder)
{
    const QString os = corvanta::toOsPath(folder);
    if (os.isEmpty() || QFileInfo::exists(os))
        return;
    QDir().mkpath(os);
}

// The files a project makes in its folder besides its takes: the lock, the waveform cache and the note
// of the name it was saved as.
bool isProjectHousekeeping(const QString &name)
{
    for (const char *own : {ProjectFile_Class::LockFileName, ProjectFile_Class::WaveCacheFileName, ProjectFile_Class::SavedAsFileName})
        if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The name CreateTempProjectFolder gives a new project's folder, in any letter case (a folder copied
// from Windows, where "project 3" is the same name, may have another).
bool isNewProjectName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^project ([1-9][0-9]{0,4})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(name);
    return match.hasMatch() && match.captured(1).toInt() <= 10000;
}

// A folder the program made for a new project. Not by "project" in its name: the folder above may well
// be called "New projects", and a project saved there as "Band project" has its audio folder ("Band
// project - Audio files", which no "Project N" ever is) beside it. Every such folder holds its lock file
// from the moment it has its name (the Windows program's too, from the project's start, before any
// take): one without is the user's, or a name being claimed by another instance that is setting it up.
// One holding a project file is the user's too: the project was saved into it.
bool madeForANewProject(const QFileInfo &entry)
{
    if (!isNewProjectName(entry.fileName()) || entry.isSymLink() || !entry.isDir())
        return false;
    const QString lockFile = corvanta::resolveCaseInsensitive(entry.filePath(), QLatin1String(ProjectFile_Class::LockFileName));
    if (!QFileInfo(lockFile).isFile())
        return false;
    QDirIterator projects(entry.filePath(), {QStringLiteral("*.audioproj")}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    return !projects.hasNext();
}

// Everything in a temporary project folder but its lock and cache, as entries of the folder: takes,
// copied files, and anything else a user or a crash left there (a subfolder, a link), all of which is
// kept as if it were a take.
QFileInfoList recordingsIn(const QString &folder)
{
    QFileInfoList found;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!(entry.isFile() && !entry.isSymLink() && isProjectHousekeeping(entry.fileName())))
            found << entry;
    return found;
}

// The folder of a never saved project that was saved under a name: Save as copies every file of it into
// the project's new folder and leaves it behind. Such a folder holds nothing of its own when each of its
// recordings has a copy with the same bytes in the audio folder of the project it notes it was saved
// as, or of one project on the recent list.
bool savedElsewhere(const QString &folder, const QFileInfoList &recordings)
{
    QStringList projects;
    QFile note(folder + QLatin1Char('/') + QLatin1String(ProjectFile_Class::SavedAsFileName));
    if (note.open(QIODevice::ReadOnly))
        projects << QString::fromUtf8(note.readAll()).trimmed();
    projects << LRU().Files();
    return std::any_of(projects.begin(), projects.end(), [&](const QString &project) {
        if (project.isEmpty() || !QFileInfo(corvanta::toOsPath(project)).isFile())
            return false;
        const QString saved = corvanta::toOsPath(ProjectFile_Class::AudioFolderOf(project));
        return std::all_of(recordings.begin(), recordings.end(), [&](const QFileInfo &entry) {
            return entry.isFile() && !entry.isSymLink()
                   && Util_SameFileContent(entry.filePath(), corvanta::resolveCaseInsensitive(saved, entry.fileName()));
        });
    });
}

// A name the user understands for a folder of recordings kept from a project that was never saved,
// dated by its newest recording, beside it; never a new project's name, so no later purge takes it for
// a temporary project. Empty when no free name is found.
QString keptFolderName(const QString &parent, const QFileInfoList &recordings)
{
    QDateTime newest;
    const auto consider = [&newest](const QFileInfo &file) {
        if (!newest.isValid() || file.lastModified() > newest)
            newest = file.lastModified();
    };
    for (const QFileInfo &entry : recordings) {
        if (!entry.isDir() || entry.isSymLink()) {
            consider(entry);
            continue;
        }
        QDirIterator files(entry.filePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            files.next();
            consider(files.fileInfo());
        }
    }
    if (!newest.isValid())
        newest = recordings.front().lastModified();
    const QString base = QStringLiteral("Unsaved recordings ") + newest.toString(QStringLiteral("yyyy-MM-dd HH.mm"));
    for (int n = 1; n <= 1000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral(" (%1)").arg(n);
        if (!QFileInfo::exists(corvanta::resolveCaseInsensitive(parent, name)))
            return name;
    }
    return {};
}

// Removes a temporary project folder that holds nothing but its lock and cache; moves one that holds
// recordings the saved project also has to the trash; keeps any other under a clear name. The path of
// the folder that now holds recordings nobody saved, or empty.
QString purgeProjectFolder(const QString &parent, const QString &folder)
{
    const QFileInfoList recordings = recordingsIn(folder);
    if (recordings.isEmpty()) {
        for (const QString &name : corvanta::listPlainFiles(folder))
            Util_DeleteFile(folder + QLatin1Char('/') + name);
        QDir().rmdir(folder); // a file that would not go keeps it; it must not stop the start
        return {};
    }
    if (savedElsewhere(folder, recordings)) {
        // Where no trash takes it, it stays for the next start.
        TakeDisposal::Discard(folder);
        return {};
    }
    const QString name = keptFolderName(parent, recordings);
    const QString kept = parent + QLatin1Char('/') + name;
    if (name.isEmpty() || !QDir().rename(folder, kept))
        return folder; // still kept, under its old name
    Util_DeleteFile(kept + QStringLiteral("/accheck.dat"));
    return kept;
}

} // namespace

void Module1_CreateFolders()
{
    createFolderWithParents(AppPaths().GetPath(QStringLiteral("newprojects")));
    createFolderWithParents(AppPaths().GetPath(QStringLiteral("config")));
    const QString presets = AppPaths().GetPath(QStringLiteral("presets"));
    createFolderWithParents(presets);
    // Older versions wrote some of these names in another letter case; an existing one is kept.
    for (const char *sub : {"Fx", "FxPacks-Voice", "FxPacks-Music"})
        Util_CreateFolderIfMissing(corvanta::resolveCaseInsensitive(corvanta::toOsPath(presets), QLatin1String(sub)));
}

QStringList Module1_PurgeTempProjects()
{
    QStringList kept;
    const QString folder = corvanta::toOsPath(AppPaths().GetPath(QStringLiteral("newprojects")));
    if (!folder.isEmpty()) {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });

        for (const QString &name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            const QFileInfo info(path);
            if (!info.exists())
                continue;
            if (!madeForANewProject(info))
                continue;
            if (!Util_LockFileAvailable(path + QStringLiteral("/accheck.dat")))
                continue;
            const QString keptAt = purgeProjectFolder(folder, path);
            if (!keptAt.isEmpty())
                kept << keptAt;
        }
    }
    Util_ChDirToAppPath();
    return kept;
}
