// The project test bed.
#include "ProjectTestBed.h"

#include "app/AppPaths_Class.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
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

int32_t addWaveEvent(ProjectFile_Class &project, double channelID, double timePosMs, int32_t lengthMs,
                     const QString &title, const QString &filePath)
{
    MsgParametersClass p;
    p.wChannelClassID = channelID;
    p.Timepos = timePosMs;
    p.EventType = 0;
    p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    p.waveEventOBJ->Title = title;
    p.waveEventOBJ->FilePath = filePath;
    p.waveEventOBJ->GainFactor = 1;
    p.waveEventOBJ->EndMS = lengthMs;
    project.MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, p);
    return p.EventID;
}

} // namespace testing_core
