// The program's folders at start: creating the missing ones and purging the temporary projects that
// earlier runs left behind.
#include "app/Module1.h"

#include "app/AppPaths_Class.h"
#include "util/PortPaths.h"
#include "util/UtilLockFile.h"
#include "util/UtilPaths.h"

#include <QDir>
#include <QFileInfo>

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

// Empties a temporary project folder of its files and removes it. False when the folder stays: it
// holds a subfolder or a file that cannot go.
bool removeProjectFolder(const QString &folder)
{
    for (const QString &name : corvanta::listPlainFiles(folder))
        Util_DeleteFile(folder + QLatin1Char('/') + name);
    return QDir().rmdir(folder);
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

void Module1_PurgeTempProjects()
{
    const QString folder = corvanta::toOsPath(AppPaths().GetPath(QStringLiteral("newprojects")));
    if (!folder.isEmpty()) {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });

        for (const QString &name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            const QFileInfo info(path);
            if (!info.exists())
                continue;
            // Only the entry's own name counts: the folder above may well be called "New projects",
            // and then every folder in it, saved projects' audio folders included, would qualify.
            if (!name.toLower().contains(QLatin1String("project")))
                continue;
            // A link may lead anywhere; temporary projects are never links.
            if (info.isSymLink())
                continue;
            // Also fails for plain files: their lock file cannot be made.
            if (!Util_LockFileAvailable(path + QStringLiteral("/accheck.dat")))
                continue;
            // A folder that will not go (a subfolder, a busy file) stays; it must not stop the start.
            removeProjectFolder(path);
        }
    }
    Util_ChDirToAppPath();
}
