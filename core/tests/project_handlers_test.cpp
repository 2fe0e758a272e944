// The project's two subscribers: a new channel and its default effect pack, deleting the selected
// channel, turning 5001 into an event, cutting the events a new one overlaps, moving an event between
// channels, and marks held inside the project's length.
#include "BusProbe.h"
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilTextFiles.h"

#include "audio_fixtures.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using testing_core::BusProbe;
using testing_core::ProjectTestBed;

namespace {

// Each test gets a fresh project with two probes on its message bus. A test sends a request
// through send() and then compares the record that comes back, the messages the probes noted on
// the way, and the state the project is left in.
class ProjectHandlers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    // `p` is this function's own copy and the handlers write their results into it, so the
    // returned record carries the new channel's ID or CancelMessage while the caller's record can
    // be sent again unchanged.
    MsgParametersClass send(int32_t msg, MsgParametersClass p = {})
    {
        project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p);
        return p;
    }

    // A wave event of `lengthMs` filed straight into the channel.
    int32_t addEvent(double channelID, double timePosMs, int32_t lengthMs)
    {
        return testing_core::addWaveEvent(*project, channelID, timePosMs, lengthMs);
    }

    // (time, length) of the channel's events in time order.
    std::vector<std::pair<double, double>> events(double channelID) const
    {
        std::vector<std::pair<double, double>> out;
        const auto store = project->Chn_GetChannelClassObj_by_ID(channelID)->CDC;
        // The ID -1 ends the walk, so a channel without events gives an empty list.
        for (int32_t id = store->GetFirstEvent_ID(); id != -1; id = store->GetNextEvent_ID(id))
            out.emplace_back(project->util_GetEvent_TimePos(channelID, id), project->util_GetEvent_Length(channelID, id));
        return out;
    }

    // The tone lasts `seconds`, so 1.5 makes a file whose whole length is 1500 ms; the tests work
    // out the expected EndMS from that.
    QString wav(const QString &name, double seconds)
    {
        const QString path = bed.path(name);
        EXPECT_TRUE(testing_fixtures::writeWav(path.toStdString(), testing_fixtures::tone(8000, 1, seconds, 440)));
        return path;
    }

    // The order of these four members matters: the bed makes the project and the probes subscribe
    // to the project's sender, so each has to be built after those above it and is destroyed
    // before them.
    ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project = bed.newProject();
    // The second argument is the probe's place in the order of delivery. With one probe at 50 and
    // one at 20, a test can tell whether a message was filled in, or stopped, before it got that
    // far.
    BusProbe early{*project->MsgSender(), 50};
    BusProbe late{*project->MsgSender(), 20};
};

TEST_F(ProjectHandlers, ANewChannelIsSeenByEveryLaterSubscriberThenGetsItsDefaultPackAndASoloRefresh)
{
    // The pack folder spelled in the other letter case, as the Windows program wrote it.
    QDir(bed.presets).rename(QStringLiteral("FxPacks-Music"), QStringLiteral("FxPacks-music"));
    // This is the folder's spelling on disk after the rename. The comparison with FXPack_FilePath
    // below therefore fails if the handler sends on the spelling it searched for instead of the
    // one it found.
    const QString pack = bed.presets + QStringLiteral("/FxPacks-music/default.pack");
    // The pack is the first music channel's own effects document, so it is certain to have the
    // form a container loads.
    ASSERT_TRUE(Util_WriteTextFile(pack, project->Chn_GetMusicChannelObj_by_Index(0)->FXChannelContainerOBJ->GetXMLData()));

    const MsgParametersClass added = send(Msg_AddChannel_Music);

    ASSERT_EQ(project->Chn_GetMusicChannel_TotalN(), 2);
    const auto channel = project->Chn_GetMusicChannelObj_by_Index(1);
    EXPECT_EQ(added.Project_AddChannel_ClassID, channel->ClassID());
    EXPECT_EQ(channel->Title, QStringLiteral("Music 2"));
    for (const BusProbe *probe : {&early, &late})
        EXPECT_EQ(probe->last(Msg_AddChannel_Music)->record.Project_AddChannel_ClassID, channel->ClassID());
    // The next lines read the last such record through a pointer, so the test has to stop here
    // when no pack was loaded.
    ASSERT_EQ(late.count(Msg_FXPack_Load), 1);
    EXPECT_EQ(late.last(Msg_FXPack_Load)->record.wChannelClassID, channel->ClassID());
    EXPECT_EQ(late.last(Msg_FXPack_Load)->record.FXPack_FilePath, pack);
    EXPECT_EQ(channel->FXPack_Name, QStringLiteral("default"));
    // The pack and the solo refresh come after everybody has seen the new channel.
    EXPECT_GT(late.seen.size(), 2u);
    // A new project has five channels and the added one makes six, so the count matches one
    // refresh for each channel.
    EXPECT_EQ(late.count(Msg_SoloChanged), 6);

    const MsgParametersClass voice = send(Msg_AddChannel_Voice);
    EXPECT_EQ(late.count(Msg_FXPack_Load), 1); // no voice pack
    EXPECT_EQ(project->util_GetChannelType(voice.Project_AddChannel_ClassID), 1);
}

TEST_F(ProjectHandlers, DeletingTheSelectedVoiceChannelClearsTheSelectionAndClosesItsEffectWindow)
{
    // Indexes count from 0 and titles from 1, so index 2 is the channel whose window is captioned
    // "Voice 3" below.
    const double voice = project->Chn_GetVoiceChannelObj_by_Index(2)->ClassID();
    const double music = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    MsgParametersClass select;
    select.selectNewChannelID = voice;
    send(Msg_SelectVoiceChannel, select);
    select.selectNewChannelID = music;
    // Voice and music selections are held apart. Making both shows that the deletion clears the
    // voice selection and leaves the music one alone.
    send(Msg_SelectMusicChannel, select);
    project->FX_ShowSetupForm(voice);
    project->FX_ShowSetupForm(voice); // the open one is focused, not opened twice
    ASSERT_EQ(bed.ui.dialogs->fxSetups.size(), 1u);
    EXPECT_EQ(bed.ui.dialogs->fxSetups[0]->focusCalls, 1);
    EXPECT_EQ(bed.ui.dialogs->fxSetups[0]->caption, QStringLiteral("FX Setup [Voice 3]"));

    MsgParametersClass del;
    del.wChannelClassID = voice;
    send(Msg_DeleteChannel, del);

    EXPECT_EQ(project->Selected_VoiceChannel(), NoneValue);
    EXPECT_EQ(project->Selected_MusicChannel(), music);
    EXPECT_FALSE(project->util_ChannelExists(voice));
    // The test's dialog list still holds the form after it closes, so its unload can be counted
    // here.
    EXPECT_EQ(bed.ui.dialogs->fxSetups[0]->unloadCalls, 1);
    EXPECT_FALSE(project->FX_SetupFormOpen(voice));
}

TEST_F(ProjectHandlers, AddWaveEventTitlesTheEventWithTheFileNameAndOnlyTheEventTravelsOn)
{
    const QString song = wav(QStringLiteral("Song.wav"), 1.5);
    const double voice = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
    MsgParametersClass request;
    request.wChannelClassID = voice;
    request.AddWaveEvent_FilePath = song;
    request.AddWaveEvent_TimePos = 4000;
    request.AddWaveEvent_StartMS = 250;
    const MsgParametersClass sent = send(Msg_AddEvent_Wave, request);

    // The handler files the event under a second message, Msg_AddEvent, and cancels the request
    // itself. That is why the early probe never sees the request while the late probe sees exactly
    // one Msg_AddEvent.
    EXPECT_TRUE(sent.CancelMessage);
    EXPECT_EQ(early.count(Msg_AddEvent_Wave), 0);
    ASSERT_EQ(late.count(Msg_AddEvent), 1);
    const auto &filed = late.last(Msg_AddEvent)->record;
    // The first event in an empty channel gets ID 10, which is also the ID used to look it up
    // below.
    EXPECT_EQ(filed.EventID, 10); // written by the channel before the later subscribers
    EXPECT_EQ(filed.Timepos, 4000);
    const auto event = filed.waveEventOBJ;
    EXPECT_EQ(event->Title, QStringLiteral("Song.wav"));
    EXPECT_EQ(event->FilePath, song);
    EXPECT_EQ(event->GainFactor, 1);
    EXPECT_EQ(event->StartMS, 250);
    // EndMS is a position in the file, not a length: 1.5 seconds end at 1500, whatever StartMS is.
    EXPECT_EQ(event->EndMS, 1500);
    EXPECT_EQ(event->fadeIn_EndMS, NoneValue);
    EXPECT_EQ(event->fadeOut_StartMS, NoneValue);
    std::shared_ptr<CDC_Event_Wave_Class> stored;
    project->util_GetEvent_OBJ(voice, 10, stored);
    // This compares pointers: the channel has to hold the very object that travelled in the
    // message, not an equal copy.
    EXPECT_EQ(stored, event);

    // A file that does not open: the user is told, nothing is filed, and 5001 still stops here.
    request.AddWaveEvent_FilePath = bed.path(QStringLiteral("missing.wav"));
    EXPECT_TRUE(send(Msg_AddEvent_Wave, request).CancelMessage);
    EXPECT_EQ(bed.ui.messageBoxes->shown.back().text, QStringLiteral("Invalid sound file: ") + request.AddWaveEvent_FilePath);
    // A start beyond the file's end (a take shorter than its latency shift) makes no event.
    request.AddWaveEvent_FilePath = song;
    // The file is 1500 ms long, so a start at 1495 leaves 5 ms. That is too little for an event,
    // and both counts stay at one.
    request.AddWaveEvent_StartMS = 1495;
    send(Msg_AddEvent_Wave, request);
    EXPECT_EQ(late.count(Msg_AddEvent), 1);
    EXPECT_EQ(events(voice).size(), 1u);
}

TEST_F(ProjectHandlers, ANewEventCutsTheEventsItOverlaps)
{
    const double voice = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
    // The new event will cover 10000 to 15000. These are filed directly, without the overlap
    // handling, so the one from 8000 to 12000 and the one at 9995 can lie over each other until
    // the request arrives.
    addEvent(voice, 12000, 1000); // starts inside: deleted
    addEvent(voice, 8000, 4000);  // reaches in: cut to 2000
    addEvent(voice, 9995, 100);   // only 5 ms would remain: deleted
    // It starts exactly where the new event ends (10000 + 5000), and touching does not count as
    // overlapping.
    addEvent(voice, 15000, 1000); // after the new event: stays
    addEvent(voice, 7000, 1000);  // before: stays

    MsgParametersClass request;
    request.wChannelClassID = voice;
    request.AddWaveEvent_FilePath = wav(QStringLiteral("five.wav"), 5.0);
    request.AddWaveEvent_TimePos = 10000;
    request.AddWaveEvent_FixOverlappingEvents = true;
    send(Msg_AddEvent_Wave, request);

    const std::vector<std::pair<double, double>> expected = {{7000, 1000}, {8000, 2000}, {10000, 5000}, {15000, 1000}};
    EXPECT_EQ(events(voice), expected);
    EXPECT_EQ(late.count(Msg_DeleteEvent), 2);
    ASSERT_EQ(late.count(Msg_EventEdit_ResizeRight), 1);
    // The event from 8000 ended at 12000 and has to end at 10000, which is a change of -2000.
    EXPECT_EQ(late.last(Msg_EventEdit_ResizeRight)->record.Resize_AddMS, -2000);
}

TEST_F(ProjectHandlers, AnEventMovesToAnotherChannelAsTheSameObjectAndAMoveToItsOwnChannelIsCancelled)
{
    const double from = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
    const double to = project->Chn_GetVoiceChannelObj_by_Index(1)->ClassID();
    const int32_t id = addEvent(from, 3000, 700);
    std::shared_ptr<CDC_Event_Wave_Class> object;
    project->util_GetEvent_OBJ(from, id, object);

    MsgParametersClass move;
    move.EventID = id;
    move.ChangeChannel_SourceChannelID = from;
    // Source and destination are the same channel here, so the request is cancelled before the
    // late probe could see it.
    move.ChangeChannel_DestChannelID = from;
    EXPECT_TRUE(send(Msg_EventEdit_MoveVertical, move).CancelMessage);
    EXPECT_EQ(late.count(Msg_EventEdit_MoveVertical), 0);

    move.ChangeChannel_DestChannelID = to;
    // The event gets an ID in the destination channel, which need not be the one it had. The
    // handler returns it in ChangeChannel_DestChannel_EventID, and the look-ups below have to use
    // that one.
    const MsgParametersClass moved = send(Msg_EventEdit_MoveVertical, move);
    EXPECT_FALSE(project->util_EventExists(from, id));
    std::shared_ptr<CDC_Event_Wave_Class> arrived;
    project->util_GetEvent_OBJ(to, moved.ChangeChannel_DestChannel_EventID, arrived);
    EXPECT_EQ(arrived, object);
    EXPECT_EQ(project->util_GetEvent_TimePos(to, moved.ChangeChannel_DestChannel_EventID), 3000);
    EXPECT_EQ(late.last(Msg_EventEdit_MoveVertical)->record.ChangeChannel_DestChannel_EventID, moved.ChangeChannel_DestChannel_EventID);
}

TEST_F(ProjectHandlers, AMarkBeyondTheProjectsEndIsFiledAtTheEnd)
{
    // At 80 this probe sits elsewhere in the order than the other two, and it has to see the time
    // already limited to the project's length.
    BusProbe marks(*project->MsgSender(), 80);
    const auto mark = [&](int32_t msg, double timePosMs) {
        MsgParametersClass p;
        p.Mark_TimePos = timePosMs;
        send(msg, p);
        return marks.last(msg)->record.Mark_TimePos;
    };
    EXPECT_EQ(mark(Msg_AddMark, 90000), 0); // a project without events ends at 0

    addEvent(project->Chn_GetMusicChannelObj_by_Index(0)->ClassID(), 0, 60000);
    // The counter is read after the first mark was added, so only the two additions below count;
    // the two updates must leave it alone.
    const int32_t before = project->Counter_MarkN;
    EXPECT_EQ(mark(Msg_AddMark, 90000), 60000);
    EXPECT_EQ(mark(Msg_AddMark, 60000), 60000);
    EXPECT_EQ(mark(Msg_UpdateMark, 30000), 30000);
    EXPECT_EQ(mark(Msg_UpdateMark, 70000), 60000);
    EXPECT_EQ(project->Counter_MarkN, before + 2);
}

} // namespace
