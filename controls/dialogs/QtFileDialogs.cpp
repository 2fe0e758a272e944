// Each request becomes one fresh dialog object with the caller's types, started in its folder.
#include "dialogs/QtFileDialogs.h"

#include "dialogs/UTIL_OpenSaveDialog_Class.h"

#include "app/LRU_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/PortPaths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace {

UTIL_OpenSaveDialog_Class dialogWith(const QList<corvanta::FileType> &types)
{
    UTIL_OpenSaveDialog_Class dialog;
    for (const corvanta::FileType &type : types)
        dialog.AddFileType(type.description, type.patterns);
    return dialog;
}

bool listsProjects(const QList<corvanta::FileType> &types)
{
    for (const corvanta::FileType &type : types)
        if (type.patterns.contains(QLatin1String("*.audioproj"), Qt::CaseInsensitive))
            return true;
    return false;
}

// Where a project dialog starts, for the program as it stands.
QString projectsFolder(bool forSave)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    return QtFileDialogs::ProjectsFolder(project ? project->ProjectPath() : QString(), LRU().Files(),
                                         QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                         corvanta::programFolder(), forSave);
}

bool inside(const QString &folder, const QString &parent)
{
    return folder == parent || folder.startsWith(parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/'));
}

} // namespace

QString QtFileDialogs::ProjectsFolder(const QString &projectPath, const QStringList &recentProjects,
                                      const QString &documentsFolder, const QString &programFolder, bool forSave)
{
    const QString program = QFileInfo(programFolder).canonicalFilePath();
    const auto usable = [&](const QString &candidate) {
        if (candidate.isEmpty())
            return false;
        const QFileInfo folder(candidate);
        const QString canonical = folder.canonicalFilePath();
        if (!folder.isDir() || canonical.isEmpty() || (!program.isEmpty() && inside(canonical, program)))
            return false;
        return !forSave || folder.isWritable();
    };
    const auto folderOf = [](const QString &project) {
        return project.isEmpty() ? QString() : QFileInfo(corvanta::toOsPath(project)).absolutePath();
    };

    if (usable(folderOf(projectPath)))
        return folderOf(projectPath);
    if (!forSave) {
        for (const QString &recent : recentProjects)
            if (usable(folderOf(recent)))
                return folderOf(recent);
    }
    // A new user's documents folder may not exist yet; the first save makes it rather than fall back
    // to a folder the user would not look in.
    if (forSave && !documentsFolder.isEmpty() && !QFileInfo::exists(documentsFolder))
        QDir().mkpath(documentsFolder);
    if (usable(documentsFolder))
        return documentsFolder;
    return QDir::homePath();
}

QString QtFileDialogs::openFile(const QString &windowTitle, const QList<corvanta::FileType> &types)
{
    UTIL_OpenSaveDialog_Class dialog = dialogWith(types);
    const bool projects = listsProjects(types);
    if (projects)
        dialog.SetInitialFolder(projectsFolder(false));
    else if (!folderShownNext_.isEmpty() && QFileInfo(corvanta::toOsPath(folderShownNext_)).isDir())
        dialog.SetInitialFolder(corvanta::toOsPath(folderShownNext_));
    const QString path = dialog.OpenFile_Dialog(windowTitle, QApplication::activeWindow());
    // Once the user has chosen a file, the dialogs follow the user again.
    if (!projects && !path.isEmpty())
        folderShownNext_.clear();
    return path;
}

QString QtFileDialogs::saveFile(const QString &windowTitle, const QList<corvanta::FileType> &types, const QString &defaultName)
{
    // Every save the program offers writes a project or its mix: where projects are kept.
    UTIL_OpenSaveDialog_Class dialog = dialogWith(types);
    dialog.SetInitialFolder(projectsFolder(true));
    return dialog.SaveFile_Dialog(windowTitle, QApplication::activeWindow(), defaultName);
}
