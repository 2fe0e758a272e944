// The project object: what initialisation alone delivers, what a new project holds, the channel lists
// and lengths, and the object's life when New or Open replaces it in the middle of one of its own
// deliveries.
#include "BusProbe.h"
#include "ProjectTestBed.h"
#include "QtPrinters.h"
#include "app/Module1.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilLockFile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using testing_core::BusProbe;
using testing_core::ProjectTestBed;

namespace {

class ProjectObject : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    // A wave event of `lengthMs` filed straight into a channel, as the project's 5001 would send it.
    static void addEvent(ProjectFile_Class &project, double channelID, double timePosMs, int32_t lengthMs)
    {
        testing_core::addWaveEvent(project, channelID, timePosMs, lengthMs);
    }

    ProjectTestBed bed;
};

TEST_F(ProjectObject, InitializeClassAloneDeliversOneSeekToZeroAndOneVolumeOf100)
{
    // The main window registers its subscribers while the project sets it up, as the real one does.
    std::unique_ptr<BusProbe> window;
    bed.ui.mainWindow->onClass_Initialize = [&] { window = std::make_unique<BusProbe>(*CurrentProject()->MsgSender(), 20); };

    const auto project = bed.initializedProject();

    EXPECT_EQ(project->Chn_GetChannelClass_TotalN(), 0);
    EXPECT_EQ(project->util_GetFirstChannelID(), -1);
    EXPECT_EQ(project->util_GetProjectLength(), 0);
    EXPECT_EQ(project->GetAudioPath(), QString());
    EXPECT_EQ(project->Selected_VoiceChannel(), NoneValue);
    for (int calls : {bed.ui.mainWindow->initializeCalls, bed.ui.musicStrip->initializeCalls, bed.ui.voiceStrip->initializeCalls,
                      bed.ui.eventsEditor->initializeCalls})
        EXPECT_EQ(calls, 1);

    // The one seek to 0 is carried out by the player bridge (30), which cancels it and reports the
    // new position instead, so the window (20) sees the position report.
    ASSERT_TRUE(window);
    ASSERT_EQ(window->seen.size(), 2u);
    EXPECT_EQ(window->seen[0].msg, Msg_Player_TimePos);
    EXPECT_EQ(window->seen[0].record.Player_TimePos, 0);
    EXPECT_EQ(window->seen[1].msg, Msg_MasterVolume);
    EXPECT_EQ(window->seen[1].record.newValue, 100);
    EXPECT_EQ(window->seen[1].sender, static_cast<int32_t>(project->ClassID()));
}

TEST_F(ProjectObject, NewProjectHoldsOneMusicAndFourVoicesTheMarkStartAndItsLock)
{
    std::unique_ptr<BusProbe> window;
    bed.ui.mainWindow->onClass_Initialize = [&] { window = std::make_unique<BusProbe>(*CurrentProject()->MsgSender(), 20); };
    const auto project = bed.newProject();
    ASSERT_TRUE(project);

    ASSERT_EQ(project->Chn_GetChannelClass_TotalN(), 5);
    EXPECT_EQ(project->Chn_GetChannelObj_by_Index(0)->ChannelMode(), Channel_Class::Mode_Music);
    EXPECT_EQ(project->Chn_GetChannelObj_by_Index(0)->Title, QStringLiteral("Music 1"));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(project->Chn_GetChannelObj_by_Index(i)->ChannelMode(), Channel_Class::Mode_Voice);
        EXPECT_EQ(project->Chn_GetChannelObj_by_Index(i)->Title, QStringLiteral("Voice %1").arg(i));
    }
    EXPECT_EQ(project->Chn_GetChannelObj_by_Index(5), nullptr);
    EXPECT_EQ(project->Chn_GetChannelObj_by_Index(-1), nullptr);
    EXPECT_EQ(project->chn_Voice_ChannelCounter, 5);

    ASSERT_EQ(window->count(Msg_AddMark), 1);
    EXPECT_EQ(window->last(Msg_AddMark)->record.Mark_Title, QStringLiteral("Start"));
    EXPECT_EQ(window->last(Msg_AddMark)->record.Mark_TimePos, 0);
    EXPECT_EQ(project->Counter_MarkN, 2);
    EXPECT_EQ(window->last(Msg_MasterMute)->record.newValue, 0);
    EXPECT_EQ(window->count(Msg_RefreshAll), 1);

    EXPECT_EQ(project->GetAudioPath(), bed.newProjects + QStringLiteral("/Project 1"));
    EXPECT_TRUE(QFileInfo(project->GetAudioPath()).isDir());
    EXPECT_FALSE(Util_LockFileAvailable(project->GetAudioPath() + QStringLiteral("/accheck.dat")));
    EXPECT_EQ(project->ProjectPath(), QString());
}

TEST_F(ProjectObject, TemporaryFolderSkipsNamesTakenInAnyCaseAndFailsWithoutTheFolder)
{
    QDir().mkdir(bed.newProjects + QStringLiteral("/project 1"));
    const auto project = bed.newProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->GetAudioPath(), bed.newProjects + QStringLiteral("/Project 2"));

    QDir(bed.newProjects).removeRecursively();
    const auto orphan = bed.initializedProject();
    EXPECT_FALSE(orphan->CreateNewProject());
    EXPECT_EQ(orphan->Chn_GetChannelClass_TotalN(), 0);
    ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
    EXPECT_TRUE(bed.ui.messageBoxes->shown.back().text.startsWith(QStringLiteral("Folder doesn't exist:\r\n")));
}

// Another instance starting while this one sets up its new project (two files opened at once from a
// file manager): its purge and its own new project meet the folder already locked, so the purge leaves
// it and the other project takes the next name.
TEST_F(ProjectObject, ANewProjectsFolderIsLockedFromTheMomentItHasItsName)
{
    const auto project = bed.initializedProject();
    BusProbe otherInstance(*project->MsgSender(), 200);
    QString folder;
    bool lockedOnFirstMessage = false;
    QStringList purged;
    QString otherFolder;
    const auto other = ProjectFile_Class::Create();
    otherInstance.onMsg = [&](int32_t, MsgParametersClass &) {
        if (!folder.isEmpty())
            return;
        folder = project->GetAudioPath();
        // Looked at without making the lock file, as the test of availability would.
        const QString lock = folder + QStringLiteral("/accheck.dat");
        lockedOnFirstMessage = QFileInfo(lock).isFile() && !Util_LockFileAvailable(lock);
        purged = Module1_PurgeTempProjects();
        otherFolder = other->CreateTempProjectFolder();
    };
    const QString current = QDir::currentPath(); // the purge makes the program folder current

    ASSERT_TRUE(project->CreateNewProject());
    QDir::setCurrent(current);

    EXPECT_EQ(folder, bed.newProjects + QStringLiteral("/Project 1"));
    EXPECT_TRUE(lockedOnFirstMessage);
    EXPECT_TRUE(purged.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(Util_LockFileAvailable(folder + QStringLiteral("/accheck.dat")));
    EXPECT_EQ(otherFolder, bed.newProjects + QStringLiteral("/Project 2"));
    EXPECT_FALSE(Util_LockFileAvailable(otherFolder + QStringLiteral("/accheck.dat")));
    EXPECT_EQ(QDir(bed.newProjects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Project 1", "Project 2"}));
}

TEST_F(ProjectObject, RemovingAChannelKeepsTheOthersInOrder)
{
    const auto project = bed.newProject();
    ASSERT_TRUE(project);
    const double second = project->Chn_GetVoiceChannelObj_by_Index(1)->ClassID();
    const double third = project->Chn_GetVoiceChannelObj_by_Index(2)->ClassID();

    project->Chn_RemoveChannel(second);
    project->Chn_RemoveChannel(123456); // in neither list

    ASSERT_EQ(project->Chn_GetVoiceChannel_TotalN(), 3);
    EXPECT_EQ(project->Chn_GetVoiceChannelObj_by_Index(1)->ClassID(), third);
    EXPECT_EQ(project->Chn_GetChannelClassObj_by_ID(second), nullptr);
    EXPECT_EQ(project->util_GetChannelType(second), 0);
    EXPECT_EQ(project->util_GetChannelType(third), 1);
    EXPECT_EQ(project->Chn_GetMusicChannel_TotalN(), 1);
}

TEST_F(ProjectObject, LengthsAreTheLatestEventEnds)
{
    const auto project = bed.newProject();
    ASSERT_TRUE(project);
    const double music = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    const double voice = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
    addEvent(*project, music, 2000, 500);
    addEvent(*project, voice, 100, 300);
    addEvent(*project, voice, 1000, 4000);

    EXPECT_EQ(project->util_GetChannelLength(music), 2500);
    EXPECT_EQ(project->util_GetChannelLength(voice), 5000);
    EXPECT_EQ(project->util_GetProjectLength(), 5000);
    EXPECT_EQ(project->util_GetMusicChannels_MaxLength(), 2500);
    EXPECT_EQ(project->util_GetEvent_TimePos(voice, 10), 100);
    EXPECT_EQ(project->util_GetEvent_TimePos(voice, 99), 0);
    EXPECT_EQ(project->util_GetEvent_TimePos(-5, 10), -1);
    EXPECT_EQ(project->util_GetEvent_Length(voice, 11), 4000);
    EXPECT_TRUE(project->util_EventExists(voice, 11));
    EXPECT_FALSE(project->util_EventExists(music, 11));
}

// New or Open clicked while the project's own delivery pumps events: the old object finishes what
// it was doing and ends only afterwards (ASan would catch a use after its end).
TEST_F(ProjectObject, ReplacedDuringItsOwnDeliveryTheOldProjectLivesUntilItReturns)
{
    std::shared_ptr<ProjectFile_Class> old = bed.initializedProject();
    const std::weak_ptr<ProjectFile_Class> watch = old;
    std::shared_ptr<ProjectFile_Class> replacement;
    bed.ui.eventPump->at(bed.ui.eventPump->count() + 3, [&] {
        Module1_ResetClassIDCounter();
        replacement = ProjectFile_Class::Create();
        SetCurrentProject(replacement);
        replacement->InitializeClass();
    });

    ProjectFile_Class *raw = old.get();
    old.reset(); // only the current-project reference holds it now

    EXPECT_TRUE(raw->CreateNewProject());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(CurrentProject(), replacement);
    EXPECT_EQ(replacement->Chn_GetChannelClass_TotalN(), 0);
}

} // namespace
