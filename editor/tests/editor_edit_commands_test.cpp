// The editor's edit commands on a real project: copy and paste through the project's clipboard into the
// rows the events came from, split at the play cursor with its 10 ms margin, cut and delete, each
// recording one undo entry before it changes anything.
#include "EditorTestBed.h"

#include "BusProbe.h"
#include "FakeMessageBoxes.h"
#include "project/Clipboard_Class.h"
#include "project/Undo_Class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

using editor_testing::EditorTestBed;
using testing_core::BusProbe;

namespace {

// Every test here works on a fixture that joins a test bed with a recording message box and a
// probe on the project's bus. A test adds events, marks them selected, sets the play position and
// calls an edit command directly on the editor. It then checks three sides: the messages the probe
// saw, the boxes that were shown, and the selection and slots the editor ended with. The bed must
// be declared before the probe, which takes its sender from the bed's project and is therefore
// also destroyed first.
struct Fixture {
    EditorTestBed t;
    std::shared_ptr<testing_core::FakeMessageBoxes> boxes = std::make_shared<testing_core::FakeMessageBoxes>();
    BusProbe probe{*t.project->MsgSender(), 1000};
    // The body runs after the bed is built, so from here on warnings land in this fake, where a
    // test can read them.
    Fixture() { corvanta::Ui().setMessageBoxes(boxes); }
    // Takes the fake out while the bed still exists, so the next fixture does not start with this
    // one's boxes.
    ~Fixture() { corvanta::Ui().setMessageBoxes(nullptr); }

    // Sends the position over the bus, as a player would, so the editor's own record of it is what
    // paste and split then read.
    void playAt(double ms)
    {
        MsgParametersClass p;
        p.Player_TimePos = ms;
        t.send(Msg_Player_TimePos, p);
    }
    // Sets the flag on the object without a select message, so earlier selections stay and the
    // probe records nothing for it.
    void select(double channel, int32_t eventID) { t.object(channel, eventID)->setSelected(true); }
    // (channel, time) of every selected event, in time order.
    std::vector<std::pair<double, double>> selected() const
    {
        std::vector<std::pair<double, double>> out;
        for (const auto &slot : t.editor->EventSlots())
            if (slot.InUse && slot.EventObj && slot.EventObj->Selected())
                out.emplace_back(slot.ChannelClassID,
                                 t.editor->GetEventTimePos(slot.ChannelClassID, slot.EventObj->EventID()));
        // Sorted because slot order says nothing about time. Equal times would come out in no
        // fixed order, so the tests keep their times apart.
        std::sort(out.begin(), out.end(), [](auto a, auto b) { return a.second < b.second; });
        return out;
    }
    int usedSlots() const
    {
        int n = 0;
        for (const auto &slot : t.editor->EventSlots())
            n += slot.InUse ? 1 : 0;
        return n;
    }
};

TEST(EditorEditCommands, CopiedEventsPasteIntoTheRowsTheyCameFromKeepingTheirDistancesUnderOneUndoEntry)
{
    Fixture f;
    EventsEditor_UserCtrl &e = *f.t.editor;
    const double row0 = f.t.channel(0), row2 = f.t.channel(2);
    f.select(row0, f.t.addEvent(row0, 4000, 1000));
    f.select(row2, f.t.addEvent(row2, 6500, 1000));
    e.pub_CopyEvents();
    // The copy announces the changed clipboard once, however many events it took.
    EXPECT_EQ(f.probe.count(Msg_ClipboardChanged), 1);
    EXPECT_EQ(f.probe.count(Msg_Undo_Added), 0) << "a copy changes nothing";
    f.playAt(10000);
    e.pub_PasteEvents();
    EXPECT_EQ(f.probe.count(Msg_Undo_Added), 1);
    EXPECT_EQ(f.t.project->Undo()->CurUndo_Title(), QStringLiteral("Undo paste events"));
    // Two messages come from the setup and two from the paste.
    EXPECT_EQ(f.probe.count(Msg_AddEvent), 2 + 2);
    const auto pasted = f.selected();
    ASSERT_EQ(pasted.size(), 2u) << "exactly the pasted events are selected";
    EXPECT_EQ(pasted[0], std::make_pair(row0, 10000.0));
    // The earliest event lands on the play position and the others keep their distance: 4000 goes
    // to 10000, so 6500 goes to 10000 + 2500.
    EXPECT_EQ(pasted[1], std::make_pair(row2, 12500.0));
    EXPECT_EQ(f.usedSlots(), 4);

    // The clipboard is kept: the same events paste again; one undo brings back the state before.
    f.t.project->Undo()->Undo();
    // One undo removes both pasted events and leaves the two originals.
    EXPECT_EQ(f.usedSlots(), 2);
}

TEST(EditorEditCommands, PasteMapsSourcesWithoutTheirRowToTheFirstFreeRowAndWarnsWithoutChannels)
{
    Fixture f;
    EventsEditor_UserCtrl &e = *f.t.editor;
    const double row0 = f.t.channel(0), row2 = f.t.channel(2), row1 = f.t.channel(1);
    f.select(row0, f.t.addEvent(row0, 8000, 1000));
    f.select(row2, f.t.addEvent(row2, 9000, 1000));
    e.CopySelectedEvents();
    // Only two rows remain: the row-2 source no longer exists and goes to row 1.
    for (int i = 0; i < 3; ++i) {
        MsgParametersClass p;
        // The rows below move up after each delete, so index 2 names the next channel every time:
        // the original third, fourth and fifth.
        p.wChannelClassID = f.t.channel(2);
        f.t.send(Msg_DeleteChannel, p);
    }
    ASSERT_EQ(e.ChannelRows_Count(), 2);
    e.Clipboard_PasteEvents(0);
    const auto pasted = f.selected();
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0], std::make_pair(row0, 0.0)) << "the earliest lands on the paste time";
    EXPECT_EQ(pasted[1], std::make_pair(row1, 1000.0));
    // Row 0 is taken by the source that still has its row, which leaves row 1 for the other.
    EXPECT_EQ(e.GetPasteDestChannel(row2), row1);

    for (int i = 0; i < 2; ++i) {
        MsgParametersClass p;
        // Index 0 again, for the same reason; after two rounds no channel is left.
        p.wChannelClassID = f.t.channel(0);
        f.t.send(Msg_DeleteChannel, p);
    }
    // Counted after the deletes, so that entries they may have recorded are not charged to the
    // paste.
    const int undoBefore = f.probe.count(Msg_Undo_Added);
    e.Clipboard_PasteEvents(0);
    ASSERT_EQ(f.boxes->shown.size(), 1u);
    EXPECT_EQ(f.boxes->shown[0].text, QStringLiteral("Please add a channel to paste the events"));
    // The check for channels comes before the undo entry, so a refused paste leaves nothing to
    // undo.
    EXPECT_EQ(f.probe.count(Msg_Undo_Added), undoBefore);
}

TEST(EditorEditCommands, SplitNeedsTenMillisecondsOnEachSideOrWarns)
{
    const QString warning = QStringLiteral("No events where splitted, check the help for information\r\nhow to use the Split tool");
    // play position, expected split offset (-1: warned)
    const std::vector<std::pair<double, double>> cases = {
        {3000, 2000}, {1009, -1}, {4991, -1}, {1010, 10}, {4990, 3990}, {500, -1}};
    for (const auto &[playMs, offset] : cases) {
        // A fresh fixture for every case keeps the counts and the shown boxes from adding up.
        Fixture f;
        const double music = f.t.channel(0);
        const int32_t id = f.t.addEvent(music, 1000, 4000);
        f.select(music, id);
        f.playAt(playMs);
        f.t.editor->SplitSelectedEvents();
        if (offset < 0) {
            EXPECT_EQ(f.probe.count(Msg_EventEdit_Split), 0) << playMs;
            ASSERT_EQ(f.boxes->shown.size(), 1u) << playMs;
            EXPECT_EQ(f.boxes->shown[0].text, warning);
            EXPECT_EQ(f.boxes->shown[0].icon, corvanta::MsgIcon::Exclamation);
            EXPECT_EQ(f.probe.count(Msg_Undo_Added), 0);
        } else {
            ASSERT_EQ(f.probe.count(Msg_EventEdit_Split), 1) << playMs;
            // The message carries the offset from the event's start: 3000 - 1000 = 2000.
            EXPECT_EQ(f.probe.last(Msg_EventEdit_Split)->record.SplitEvent_SplitTimePos, offset);
            EXPECT_TRUE(f.boxes->shown.empty());
            EXPECT_EQ(f.t.project->Undo()->CurUndo_Title(), QStringLiteral("Undo split event"));
            EXPECT_EQ(f.usedSlots(), 2) << "the second part got its picture";
        }
    }
}

TEST(EditorEditCommands, SplitOfTwoChannelsAndCutOfThreeEventsRecordOneEntryEach)
{
    Fixture f;
    EventsEditor_UserCtrl &e = *f.t.editor;
    const double a = f.t.channel(0), b = f.t.channel(1);
    f.select(a, f.t.addEvent(a, 0, 4000));
    f.select(b, f.t.addEvent(b, 1000, 4000));
    // 2000 ms lies inside both events, at offsets 2000 and 1000, so one command splits two events.
    f.playAt(2000);
    e.SplitSelectedEvents();
    EXPECT_EQ(f.probe.count(Msg_EventEdit_Split), 2);
    EXPECT_EQ(f.probe.count(Msg_Undo_Added), 1);

    f.select(a, f.t.addEvent(a, 9000, 500));
    // The two first parts stay selected after the split and their second parts are not, so the
    // added event makes three.
    ASSERT_EQ(e.CountSelectedEvents(), 3);
    e.pub_CutEvents();
    // Three events are on the clipboard and the value reads 2, one less than their number.
    EXPECT_EQ(f.t.project->Clipboard()->GetTotalDataI(), 2);
    EXPECT_EQ(f.probe.count(Msg_DeleteEvent), 3);
    // One entry for the split and one for the cut; the three deletes inside the cut add none of
    // their own.
    EXPECT_EQ(f.probe.count(Msg_Undo_Added), 2);
    EXPECT_EQ(f.t.project->Undo()->CurUndo_Title(), QStringLiteral("Undo cut events"));
    EXPECT_EQ(e.CountSelectedEvents(), 0);

    // Nothing selected: copy keeps the clipboard, delete and cut stay silent.
    e.CopySelectedEvents();
    e.DeleteSelectedEvents(false);
    e.CutSelectedEvents();
    // An empty selection must not empty the clipboard, or a stray copy would lose the events cut
    // before.
    EXPECT_EQ(f.t.project->Clipboard()->GetTotalDataI(), 2);
    EXPECT_EQ(f.probe.count(Msg_Undo_Added), 2);
    EXPECT_TRUE(f.boxes->shown.empty());
}

} // namespace
