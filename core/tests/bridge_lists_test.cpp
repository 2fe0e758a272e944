// The player bridge keeps the engine's channel and event lists in step with the project: read back from
// the real engine after edits, a moved event, a deleted channel and a project with more channels than
// the engine takes.
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"

#include "tambrel/EngineSeams.h"
#include "tambrel/TambrelBinding.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

using testing_core::ProjectTestBed;

namespace {

using EngineKey = std::pair<int32_t, int32_t>; // channel, event

class BridgeLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override
    {
        tambrel::initdata();
        project = bed.newProject();
        ASSERT_TRUE(project);
    }
    void TearDown() override { tambrel::freedata(); }

    MsgParametersClass send(int32_t msg, MsgParametersClass record = {})
    {
        project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, record);
        return record;
    }
    // Returns the event's ID, written by the channel.
    int32_t addEvent(double channelID, double timePosMs, int32_t lengthMs)
    {
        return testing_core::addWaveEvent(*project, channelID, timePosMs, lengthMs);
    }
    double channelID(int32_t index) const { return project->Chn_GetChannelObj_by_Index(index)->ClassID(); }

    static std::set<EngineKey> engineEvents()
    {
        std::set<EngineKey> keys;
        const tambrel::TestingSeams *seams = tambrel::testingSeams();
        for (int32_t i = 0; i <= seams->eventListMaxI(); ++i) {
            tambrel::EventEntryView entry;
            if (seams->eventEntry(i, &entry) && entry.used)
                keys.insert({entry.channelId, entry.eventId});
        }
        return keys;
    }
    static std::set<int32_t> engineChannels()
    {
        std::set<int32_t> ids;
        const tambrel::TestingSeams *seams = tambrel::testingSeams();
        for (int32_t i = 0; i < seams->maxChannelsI(); ++i) {
            tambrel::ChannelEntryView entry;
            if (seams->channelEntry(i, &entry) && entry.used)
                ids.insert(entry.channelId);
        }
        return ids;
    }

    ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
};

// The engine hears of every event edit by key; a move to another channel changes the key. Deleting a
// channel then takes its entry and every event it held out of the engine, a moved-in one included,
// and leaves the other channels alone.
TEST_F(BridgeLists, EventsFollowTheirChannelAndLeaveTheEngineWithIt)
{
    const auto music = static_cast<int32_t>(channelID(0));
    const auto voice1 = static_cast<int32_t>(channelID(1));
    const auto voice2 = static_cast<int32_t>(channelID(2));
    const int32_t kept = addEvent(music, 0, 1000);
    const int32_t moved = addEvent(music, 2000, 1000);
    const int32_t gone = addEvent(voice2, 500, 700);
    const int32_t split = addEvent(voice1, 0, 4000);

    MsgParametersClass move;
    move.EventID = moved;
    move.ChangeChannel_SourceChannelID = music;
    move.ChangeChannel_DestChannelID = voice2;
    const int32_t movedIn = send(Msg_EventEdit_MoveVertical, move).ChangeChannel_DestChannel_EventID;
    MsgParametersClass cut;
    cut.wChannelClassID = voice1;
    cut.EventID = split;
    cut.SplitEvent_SplitTimePos = 1000;
    const int32_t secondPart = send(Msg_EventEdit_Split, cut).SplitEvent_newEventID;
    ASSERT_NE(secondPart, 0);
    EXPECT_EQ(engineEvents(),
              (std::set<EngineKey>{{music, kept}, {voice2, gone}, {voice2, movedIn}, {voice1, split}, {voice1, secondPart}}));

    MsgParametersClass remove;
    remove.wChannelClassID = voice2;
    send(Msg_DeleteChannel, remove);

    EXPECT_EQ(engineEvents(), (std::set<EngineKey>{{music, kept}, {voice1, split}, {voice1, secondPart}}));
    EXPECT_EQ(engineChannels().count(voice2), 0u);
    EXPECT_EQ(engineChannels().size(), 4u);
}

// The engine gets each event's file as the project reaches it: relative names in the audio folder
// with either separator, and nothing for a drive-letter path written on Windows, even when a file of
// that literal name lies in the current folder.
TEST_F(BridgeLists, TheEngineGetsEventFilesMappedAsTheProjectMapsThem)
{
    const QString audio = project->GetAudioPath();
    ASSERT_FALSE(audio.isEmpty());
    ASSERT_TRUE(QDir().mkpath(audio + QStringLiteral("/sub")));
    QFile(audio + QStringLiteral("/sub/take.wav")).open(QIODevice::WriteOnly);
    const QString literal = QStringLiteral("C:\\Music\\x.wav");
    QFile(QDir::current().filePath(literal)).open(QIODevice::WriteOnly);

    const auto music = static_cast<int32_t>(channelID(0));
    const struct {
        QString stored;
        QString engine;
    } cases[] = {
        {QStringLiteral("sub\\take.wav"), audio + QStringLiteral("/sub/take.wav")},
        {QStringLiteral("sub/take.wav"), audio + QStringLiteral("/sub/take.wav")},
        {literal, QString()},
    };
    for (const auto &c : cases) {
        const int32_t id = testing_core::addWaveEvent(*project, music, 0, 1000, QStringLiteral("x"), c.stored);
        const tambrel::TestingSeams *seams = tambrel::testingSeams();
        bool found = false;
        for (int32_t i = 0; i <= seams->eventListMaxI(); ++i) {
            tambrel::EventEntryView entry;
            if (seams->eventEntry(i, &entry) && entry.used && entry.eventId == id) {
                found = true;
                EXPECT_EQ(QString::fromStdString(entry.filePath), c.engine) << c.stored.toStdString();
            }
        }
        EXPECT_TRUE(found) << c.stored.toStdString();
    }
    QFile::remove(QDir::current().filePath(literal));
}

// The engine takes 100 channels. The user hears of each channel it refuses: once when the channel is
// added, and once per full reload for all of them together, not once per channel.
TEST_F(BridgeLists, ChannelsTheFullEngineRefusesAreReported)
{
    // Made directly, without a message per channel, so that only the reload below reaches the engine.
    while (project->Chn_GetChannelClass_TotalN() < 101) {
        const double id = project->AddVoiceChannelObj();
        project->Chn_GetChannelClassObj_by_ID(id)->SetDefaultValues(true);
    }
    const QString refusedFirst = project->Chn_GetChannelObj_by_Index(100)->Title;
    send(Msg_RefreshAll);
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
    EXPECT_TRUE(bed.ui.messageBoxes->shown[0].text.contains(QStringLiteral("\"%1\"").arg(refusedFirst)))
        << qPrintable(bed.ui.messageBoxes->shown[0].text);
    EXPECT_EQ(engineChannels().size(), 100u);

    const double added = send(Msg_AddChannel_Voice).Project_AddChannel_ClassID;
    const QString refusedSecond = project->util_GetChannelTitle(added);
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 2u);
    EXPECT_TRUE(bed.ui.messageBoxes->shown[1].text.contains(QStringLiteral("\"%1\"").arg(refusedSecond)))
        << qPrintable(bed.ui.messageBoxes->shown[1].text);

    send(Msg_RefreshAll);
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 3u);
    for (const QString &title : {refusedFirst, refusedSecond})
        EXPECT_TRUE(bed.ui.messageBoxes->shown[2].text.contains(title)) << qPrintable(bed.ui.messageBoxes->shown[2].text);
    EXPECT_EQ(engineChannels().size(), 100u);
}

} // namespace
