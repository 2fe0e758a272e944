// The project test bed.
#include "ProjectTestBed.h"

#include "app/AppPaths_Class.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/MarkList_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include <QDir>
#include <QFile>

namespace testing_core {

// Members initialise in the order the header declares them, not the order written here. root reads
// folder, and newProjects and presets read root, so folder and root have to stay declared ahead of
// them.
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
        // Both paths go into one arg() call, so a path that itself contains %1 or %2 is not
        // substituted a second time.
        file.write(QStringLiteral("newprojects=%1\r\npresets=%2\r\n").arg(newProjects, presets).toUtf8());
        // Closing flushes the buffered text to disk before LoadPaths opens the same file.
        file.close();
    }
    // The table is a program-wide object that outlives a bed, so it is replaced by a default one
    // before loading.
    AppPaths() = AppPaths_Class();
    AppPaths().LoadPaths(table, false);
}

ProjectTestBed::~ProjectTestBed()
{
    // This body runs before the members are destroyed, so the bed's hold on the project ends while
    // the temporary folder still exists. A test that keeps its own shared_ptr keeps the object
    // alive beyond this point.
    SetCurrentProject(nullptr);
    AppPaths() = AppPaths_Class();
}

std::shared_ptr<ProjectFile_Class> ProjectTestBed::initializedProject()
{
    // Resetting before Create keeps the IDs drawn from here on independent of projects made
    // earlier in the same process.
    Module1_ResetClassIDCounter();
    const std::shared_ptr<ProjectFile_Class> project = ProjectFile_Class::Create();
    // Being current already, the object can be found through CurrentProject() by whatever
    // InitializeClass runs.
    SetCurrentProject(project);
    project->InitializeClass();
    return project;
}

std::shared_ptr<ProjectFile_Class> ProjectTestBed::newProject()
{
    const std::shared_ptr<ProjectFile_Class> project = initializedProject();
    // On failure the caller gets null, but the half-made project stays current until another
    // replaces it or the bed is destroyed. openedProject behaves the same way.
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
    // The reply comes back in the same parameter object that was sent, so the ID can be read only
    // after SendMsg has returned.
    return p.EventID;
}

QStringList ProjectTestBed::messages() const
{
    QStringList texts;
    for (const auto &box : ui.messageBoxes->shown)
        texts << box.text;
    return texts;
}

// Two of the totals are not plain counts, so expected values in tests must include the extra ones
// added below.
Held heldBy(const ProjectFile_Class &project)
{
    Held held;
    held.channels = project.Chn_GetChannelClass_TotalN();
    for (int32_t i = 0; i < held.channels; ++i) {
        const std::shared_ptr<Channel_Class> channel = project.Chn_GetChannelObj_by_Index(i);
        // Chains are indexed from 1 up to and including the total, while channels above are
        // indexed from 0.
        for (int32_t c = 1; c <= channel->FXChannelContainerOBJ->TotalChannels(); ++c) {
            ++held.chains;
            // Each chain adds one beyond its effects: a channel with an empty chain and a chain of
            // three adds 1 + 4 = 5.
            held.effects += channel->FXChannelContainerOBJ->Get_FXChainObj_by_Index(c)->FX_TotalN() + 1;
        }
        // The events form a walk by ID that ends at -1; an empty channel returns -1 at once and
        // adds nothing.
        for (int32_t id = channel->CDC->GetFirstEvent_ID(); id != -1; id = channel->CDC->GetNextEvent_ID(id))
            ++held.events;
    }
    // Zero means there is no mark list, 1 an empty list, and 5 a list of four marks, so a missing
    // list and an empty one compare as different.
    held.marks = project.MarkList() ? project.MarkList()->GetTotalMarks() + 1 : 0;
    return held;
}

std::ostream &operator<<(std::ostream &os, const Held &h)
{
    return os << h.channels << " channels, " << h.chains << " chains, " << h.effects << " effects, " << h.events << " events, " << h.marks
              << " marks";
}

} // namespace testing_core
