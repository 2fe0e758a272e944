// The project test bed.
#include "ProjectTestBed.h"

#include "app/AppPaths_Class.h"
#include "bus/ClassIDCounter.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include <QDir>
#include <QFile>

namespace testing_core {

ProjectTestBed::ProjectTestBed()
    : root(folder.path())
    , newProjects(root + QStringLiteral("/newprojects"))
    , presets(root + QStringLiteral("/presets"))
{
    QDir().mkpath(newProjects);
    QDir().mkpath(presets + QStringLiteral("/FxPacks-Music"));
    QDir().mkpath(presets + QStringLiteral("/FxPacks-Voice"));
    const QString table = root + QStringLiteral("/paths.cfg");
    QFile file(table);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("newprojects=%1\r\npresets=%2\r\n").arg(newProjects, presets).toUtf8());
        file.close();
    }
    AppPaths() = AppPaths_Class();
    AppPaths().LoadPaths(table, false);
}

ProjectTestBed::~ProjectTestBed()
{
    SetCurrentProject(nullptr);
    AppPaths() = AppPaths_Class();
}

std::shared_ptr<ProjectFile_Class> ProjectTestBed::initializedProject()
{
    Module1_ResetClassIDCounter();
    const std::shared_ptr<ProjectFile_Class> project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    return project;
}

std::shared_ptr<ProjectFile_Class> ProjectTestBed::newProject()
{
    const std::shared_ptr<ProjectFile_Class> project = initializedProject();
    return project->CreateNewProject() ? project : nullptr;
}

std::shared_ptr<ProjectFile_Class> ProjectTestBed::openedProject(const QString &filePath)
{
    const std::shared_ptr<ProjectFile_Class> project = initializedProject();
    return project->LoadProject(filePath) ? project : nullptr;
}

QString ProjectTestBed::path(const QString &relative) const
{
    return root + QLatin1Char('/') + relative;
}

} // namespace testing_core
