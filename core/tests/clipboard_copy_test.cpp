// The clipboard: what a new one answers, events that cannot be copied, a copy that outlives its event,
// and the earliest time a paste measures from, also for events copied from beyond 10,000,000 ms.
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/Clipboard_Class.h"
#include "project/ProjectFile_Class.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ClipboardCopy : public ::testing::Test {
protected:
    // The audio library is opened once for the whole suite and freed after its last test; if it
    // cannot be opened, the failure shows the library's own error text.
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override
    {
        project = bed.newProject();
        ASSERT_TRUE(project);
        music = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    }

    // Adds the event by message, the way the bus delivers it to the project, and returns the ID
    // that the receiver wrote into the record as its reply.
    int32_t addEvent(double timePosMs, const QString &title)
    {
        MsgParametersClass p;
        p.wChannelClassID = music;
        p.Timepos = timePosMs;
        p.EventType = ChannelDataClass::EventType_Wave;
        p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
        p.waveEventOBJ->Title = title;
        p.waveEventOBJ->FilePath = QStringLiteral("take.wav");
        p.waveEventOBJ->GainFactor = 1;
        p.waveEventOBJ->EndMS = 2000;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, p);
        return p.EventID;
    }

    testing_core::ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    // The ClassID of the first music channel, held as a double, the type in which channel IDs are
    // passed to the clipboard.
    double music = 0;
};

// GetTotalDataI answers the index of the last item, not a count, so an empty clipboard gives -1.
// Without items the earliest time reads 10000000.
TEST_F(ClipboardCopy, AProjectStartsWithAnEmptyClipboardThatACopyReplaces)
{
    const std::shared_ptr<Clipboard_Class> first = project->Clipboard();
    ASSERT_TRUE(first);
    EXPECT_EQ(project->Clipboard(), first);
    EXPECT_FALSE(first->ValidData());
    EXPECT_EQ(first->ClipboardMode, 0);
    EXPECT_EQ(first->GetTotalDataI(), -1);
    EXPECT_EQ(first->GetItem_DataType(0), -1);
    EXPECT_EQ(first->Helper_GetChannelEvents_MinTimePos(), 10000000);

    const auto copy = std::make_shared<Clipboard_Class>();
    project->SetClipboard(copy);
    EXPECT_EQ(project->Clipboard(), copy);
}

// Tries both ways to miss: an unknown event in a real channel, then a real event under an unknown
// channel. Neither may leave an item behind, not even an empty one.
TEST_F(ClipboardCopy, AnEventThatCannotBeFoundIsNotAdded)
{
    const int32_t id = addEvent(1000, QStringLiteral("take"));
    Clipboard_Class clipboard;
    clipboard.AddEvent_To_Clipboard(music, id + 1, 0);
    clipboard.AddEvent_To_Clipboard(music + 1000, id, 0);
    EXPECT_FALSE(clipboard.ValidData());
    EXPECT_EQ(clipboard.GetTotalDataI(), -1);
}

TEST_F(ClipboardCopy, AnItemKeepsTheEventAsItWasWhenCopied)
{
    const int32_t id = addEvent(4000, QStringLiteral("chorus"));
    std::shared_ptr<CDC_Event_Wave_Class> event;
    project->util_GetEvent_OBJ(music, id, event);
    ASSERT_TRUE(event);
    // Taken before the copy and before the edit, so it is the text that the item must still return
    // at the end.
    const QString copiedXml = event->GetXMLData();

    Clipboard_Class clipboard;
    clipboard.ClipboardMode = Clipboard_Class::Mode_Copied;
    clipboard.AddEvent_To_Clipboard(music, id, 2);

    // A later edit and the cut's delete reach the event, not the item.
    MsgParametersClass gain;
    gain.wChannelClassID = music;
    gain.EventID = id;
    gain.newValue = 2;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_EventEdit_SetGain, gain);
    MsgParametersClass cut;
    cut.wChannelClassID = music;
    cut.EventID = id;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_DeleteEvent, cut);
    // If the event were still there, the checks below would not show that the item lives on
    // without it.
    ASSERT_FALSE(project->util_EventExists(music, id));

    ASSERT_TRUE(clipboard.ValidData());
    EXPECT_EQ(clipboard.GetTotalDataI(), 0);
    EXPECT_EQ(clipboard.GetItem_DataType(0), Clipboard_Class::DataType_Event);
    double channelID = 0, timePos = 0;
    int32_t row = 0, type = -1;
    QString xml;
    // The item gives back the row passed on copying, 2, and the event's own time of 4000.
    ASSERT_TRUE(clipboard.GetEventData(0, channelID, row, type, timePos, xml));
    EXPECT_EQ(channelID, music);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(type, ChannelDataClass::EventType_Wave);
    EXPECT_EQ(timePos, 4000);
    EXPECT_EQ(xml, copiedXml);

    // Index 1 is past the only item. The call answers false and leaves the caller's variables
    // alone, so `xml` still holds the text from the call before.
    EXPECT_FALSE(clipboard.GetEventData(1, channelID, row, type, timePos, xml));
    EXPECT_EQ(clipboard.GetItem_DataType(1), -1);
    EXPECT_EQ(xml, copiedXml);
}

// The paste puts each event at the paste position plus its distance from this origin, so the origin
// must be the earliest copied event wherever it lies.
TEST_F(ClipboardCopy, ThePasteOriginIsTheEarliestCopiedTime)
{
    struct Case {
        std::vector<double> timesMs;
        double originMs;
    };
    // The second and third cases lie wholly past 10000000, where a search starting from that
    // number would return it instead of 12000000 or 11000000. The last case has one event on each
    // side of it.
    const Case cases[] = {
        {{4000, 2500, 9000}, 2500},
        {{12000000}, 12000000},
        {{15000000, 11000000, 13000000}, 11000000},
        {{9999000, 10000500}, 9999000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.originMs);
        // The events pile up in the project from case to case, but each case measures a new
        // clipboard that holds its own times alone.
        Clipboard_Class clipboard;
        for (const double timeMs : c.timesMs)
            clipboard.AddEvent_To_Clipboard(music, addEvent(timeMs, QStringLiteral("take")), 0);
        // The last index is one less than the number of events, 2 for the first case; a copy that
        // failed would show here before the origin is compared.
        ASSERT_EQ(clipboard.GetTotalDataI(), static_cast<int32_t>(c.timesMs.size()) - 1);
        EXPECT_EQ(clipboard.Helper_GetChannelEvents_MinTimePos(), c.originMs);
    }
}

} // namespace
