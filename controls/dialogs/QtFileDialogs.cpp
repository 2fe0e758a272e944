// Each request becomes one fresh dialog object with the caller's types, started in its folder.
#include "dialogs/QtFileDialogs.h"

#include "dialogs/UTIL_OpenSaveDialog_Class.h"

#include "app/AppPaths_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/PortPaths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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

// The folder where the user keeps projects, for the program as it stands.
QString projectsFolder(bool forSave)
{
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    QString newProjects;
    try {
        newProjects = AppPaths().GetPath(QStringLiteral("newprojects"));
    } catch (const AppPathNotFound &) {
        // Told by the lookup; the home folder serves.
    }
    return QtFileDialogs::ProjectsFolder(project ? project->ProjectPath() : QString(), newProjects,
                                         corvanta::programFolder(), forSave);
}

bool inside(const QString &folder, const QString &parent)
{
    return folder == parent || folder.startsWith(parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/'));
}

} // namespace

QString QtFileDialogs::ProjectsFolder(const QString &projectPath, const QString &newProjectsFolder,
                                      const QString &programFolder, bool forSave)
{
    const QString program = QFileInfo(programFolder).canonicalFilePath();
    const QString candidates[] = {
        projectPath.isEmpty() ? QString() : QFileInfo(corvanta::toOsPath(projectPath)).absolutePath(),
        newProjectsFolder.isEmpty() ? QString() : QFileInfo(corvanta::toOsPath(newProjectsFolder)).absolutePath(),
    };
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        const QFileInfo folder(candidate);
        const QString canonical = folder.canonicalFilePath();
        if (!folder.isDir() || canonical.isEmpty() || (!program.isEmpty() && inside(canonical, program)))
            continue;
        if (forSave && !folder.isWritable())
            continue;
        return candidate;
    }
    return QDir::homePath();
}

QString QtFileDialogs::openFile(const QString &windowTitle, const QList<corvanta::FileType> &types)
{
    UTIL_OpenSaveDialog_Class dialog = dialogWith(types);
    if (listsProjects(types))
        dialog.SetInitialFolder(projectsFolder(false));
    return dialog.OpenFile_Dialog(windowTitle, QApplication::activeWindow());
}

QString QtFileDialogs::saveFile(const QString &windowTitle, const QList<corvanta::FileType> &types, const QString &defaultName)
{
    // Every save the program offers writes a project or its mix: where projects are kept.
    UTIL_OpenSaveDialog_Class dialog = dialogWith(types);
    dialog.SetInitialFolder(projectsFolder(true));
    return dialog.SaveFile_Dialog(windowTitle, QApplication::activeWindow(), defaultName);
}
