// The editor's state document on a real project: written and read back, compacted into the first slots,
// with its tolerance for missing items, and used by undo so that an undone edit brings the selection
// back while the view stays where the user left it.
#include "EditorTestBed.h"

#include "project/Undo_Class.h"

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;

namespace {

// Counts the slots in use. The size of the table will not do, because it also holds free slots.
int usedSlots(const EventsEditor_UserCtrl &e)
{
    int n = 0;
    for (const auto &slot : e.EventSlots())
        n += slot.InUse ? 1 : 0;
    return n;
}

TEST(EditorStateDocument, UndoOfADeleteRestoresTheSelectionAndKeepsTheView)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0), voice = t.channel(1);
    const int32_t picked = t.addEvent(music, 1000, 2000);
    const int32_t other = t.addEvent(voice, 3000, 2000);
    const int32_t kept = t.addEvent(voice, 9000, 2000);
    t.object(music, picked)->setSelected(true);
    t.object(voice, other)->setSelected(true);
    // Read before the delete, because the object is gone afterwards and the check below is about
    // the restored one having the same ID.
    const double pickedObjID = t.object(music, picked)->ClassID();
    e.DeleteSelectedEvents(false);
    // Only the unselected event is left; both selected ones went in one delete, so a single undo
    // has to bring both back.
    ASSERT_EQ(usedSlots(e), 1);

    e.hZoomButton_Click(1); // the user zooms and scrolls after the delete
    e.ScrollToTimeMS(4000);
    // Taken after the zoom and the scroll and read back from the editor, so the test compares with
    // the view actually reached, even if the scroll stopped short of 4000.
    const double msPerPixel = e.MsPerPixel(), viewStart = e.ViewStartMS();
    t.project->Undo()->Undo();

    EXPECT_EQ(usedSlots(e), 3);
    ASSERT_TRUE(t.object(music, picked));
    EXPECT_TRUE(t.object(music, picked)->Selected());
    EXPECT_TRUE(t.object(voice, other)->Selected());
    EXPECT_FALSE(t.object(voice, kept)->Selected());
    EXPECT_EQ(e.CountSelectedEvents(), 2);
    EXPECT_EQ(t.object(music, picked)->ClassID(), pickedObjID) << "the objects keep their IDs";
    EXPECT_EQ(e.MsPerPixel(), msPerPixel);
    EXPECT_EQ(e.ViewStartMS(), viewStart);
    // The event lasts from 1000 to 3000 ms. When the view starts after 3000 it may rightly have no
    // picture, so a picture is demanded only when the view starts earlier.
    EXPECT_TRUE(t.picture(music, picked) || viewStart > 3000) << "placed again where shown";
}

TEST(EditorStateDocument, ReadingBackCompactsTheSlotsAndKeepsRowsAndCounter)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0);
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(t.addEvent(music, i * 3000, 1000));
    // Leaves slots 0, 3 and 4 in use, with a gap of two free slots in the middle for the document
    // to close.
    e.RemoveEventObj(music, ids[1]);
    e.RemoveEventObj(music, ids[2]);
    const QString doc = e.GetXMLData();
    // Items are numbered by the events written and not by their slots: three events give items 0
    // to 2, although the last one sits in slot 4.
    EXPECT_TRUE(doc.contains(QStringLiteral("EventList item=\"2\"")));
    EXPECT_FALSE(doc.contains(QStringLiteral("EventList item=\"3\"")));
    const double counter = e.EventObjID_Counter();
    const int32_t rows = e.ChannelRows_Count();

    // The root element is matched ignoring case, so a document with its name in lower case is read
    // like the original.
    QString lower = doc;
    lower.replace(QStringLiteral("EventsEditor_UserCtrl"), QStringLiteral("eventseditor_userctrl"));
    ASSERT_TRUE(e.LoadXMLData(lower));
    EXPECT_EQ(e.ChannelRows_Count(), rows);
    // The counter is kept as it was and not worked out from the three events left, so IDs of
    // removed objects are not given out again.
    EXPECT_EQ(e.EventObjID_Counter(), counter);
    EXPECT_EQ(t.slotOf(music, ids[0]), 0);
    // The order is kept while the gap closes: the event from slot 3 moves to 1 and the one from
    // slot 4 to 2. Slot numbers held from before a load are therefore stale.
    EXPECT_EQ(t.slotOf(music, ids[3]), 1);
    EXPECT_EQ(t.slotOf(music, ids[4]), 2);
    EXPECT_EQ(usedSlots(e), 3);
}

TEST(EditorStateDocument, BadDocumentsAreRefusedOrReadItemByItem)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0), voice = t.channel(1);
    const int32_t id = t.addEvent(music, 0, 1000);
    const int32_t rows = e.ChannelRows_Count();
    // A foreign root element is refused before anything is cleared, so the rows and the event are
    // still there after the failed load.
    EXPECT_FALSE(e.LoadXMLData(QStringLiteral("<Other>\r\n</Other>\r\n")));
    EXPECT_EQ(e.ChannelRows_Count(), rows);
    EXPECT_EQ(usedSlots(e), 1);

    // The first row lacks its channel, the first event names a channel without a row, the second lacks
    // its type, the third is whole; no counter.
    const QString doc = QStringLiteral(
        "<EventsEditor_UserCtrl>\r\n<ChannelList_TotalN>int: 2</ChannelList_TotalN>\r\n"
        "<ChannelList item=\"0\"><BackColor>int: 5</BackColor></ChannelList>\r\n"
        "<ChannelList item=\"1\"><ClassID>float: %1</ClassID></ChannelList>\r\n"
        "<EventList item=\"0\"><ClassID>float: 7</ClassID><EventID>int: %2</EventID><ChannelClassID>float: %3</ChannelClassID><EventType>int: 0</EventType></EventList>\r\n"
        "<EventList item=\"1\"><ClassID>float: 8</ClassID><EventID>int: %2</EventID><ChannelClassID>float: %1</ChannelClassID></EventList>\r\n"
        "<EventList item=\"2\"><ClassID>float: 9</ClassID><EventID>int: %2</EventID><ChannelClassID>float: %1</ChannelClassID><Selected>bool: True</Selected><EventType>int: 0</EventType></EventList>\r\n"
        "<EventList_TotalN>int: 2</EventList_TotalN>\r\n</EventsEditor_UserCtrl>\r\n")
                              .arg(music)
                              .arg(id)
                              .arg(voice);
    // Incomplete items are dropped one by one and the load still succeeds. Rows decide first: the
    // voice channel has no row here, so its event goes too, although the event itself is complete.
    ASSERT_TRUE(e.LoadXMLData(doc));
    EXPECT_EQ(e.ChannelRows_Count(), 1);
    EXPECT_EQ(e.ChannelRows()[0].ClassID, music);
    // Without a stored counter the editor starts again from 1000.
    EXPECT_EQ(e.EventObjID_Counter(), 1000);
    EXPECT_EQ(usedSlots(e), 1);
    ASSERT_EQ(t.slotOf(music, id), 0);
    // All three events carry the same EventID, so the object ID 9 is what proves that the third
    // one was read.
    EXPECT_EQ(t.object(music, id)->ClassID(), 9);
    EXPECT_TRUE(t.object(music, id)->Selected());
}

// Undo hands back whatever it stored: a count or an identifier no editor can have written is bounded by
// the items the text holds, or refused like a missing one, and never turns into a huge table, a long
// run or an undefined conversion.
TEST(EditorStateDocument, CountsAreBoundedByTheTextAndImpossibleIDsAreRefused)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0), voice = t.channel(1);
    const int32_t first = t.addEvent(music, 0, 1000);
    t.addEvent(voice, 2000, 1000);
    const QString written = e.GetXMLData();
    const int32_t rows = e.ChannelRows_Count();
    const double counter = e.EventObjID_Counter();
    const QString musicID = QStringLiteral("<ClassID>float: %1</ClassID>").arg(music);
    const QString musicChannelID = QStringLiteral("<ChannelClassID>float: %1</ChannelClassID>").arg(music);
    const QString firstObjID = QStringLiteral("<ClassID>float: %1</ClassID>").arg(t.object(music, first)->ClassID());
    // A replacement that finds nothing leaves the text as it was, and the cases that expect an
    // unchanged result would then pass without testing anything. This check and the one below rule
    // that out.
    ASSERT_TRUE(written.contains(musicID) && written.contains(musicChannelID) && written.contains(firstObjID));

    struct Case {
        const char *what;
        QString from;
        QString to;
        int32_t rows;
        int32_t usedSlots;
        double counter;
    };
    // The two totals differ in meaning: the one for rows is a count, the one for events is the
    // number of the last item, so two events are written as 1.
    const QString rowCount = QStringLiteral("<ChannelList_TotalN>int: %1</ChannelList_TotalN>").arg(rows);
    const QString lastEvent = QStringLiteral("<EventList_TotalN>int: 1</EventList_TotalN>");
    const QString counterText = QStringLiteral("<EventObjID_Counter>float: %1</EventObjID_Counter>").arg(counter);
    ASSERT_TRUE(written.contains(rowCount) && written.contains(lastEvent) && written.contains(counterText));
    // A refused row takes its event with it, hence one row and one event fewer. A refused channel
    // or object ID inside an event costs only that event. A count that is too large costs nothing,
    // and an impossible counter falls back to 1000.
    const Case cases[] = {
        {"the largest row count", rowCount, QStringLiteral("<ChannelList_TotalN>int: 2147483647</ChannelList_TotalN>"), rows, 2, counter},
        {"a row count of 32 GB of rows", rowCount, QStringLiteral("<ChannelList_TotalN>int: 2147483641</ChannelList_TotalN>"), rows, 2, counter},
        {"the largest last event item", lastEvent, QStringLiteral("<EventList_TotalN>int: 2147483647</EventList_TotalN>"), rows, 2, counter},
        {"a row ID beyond every whole type", musicID, QStringLiteral("<ClassID>float: 1E+300</ClassID>"), rows - 1, 1, counter},
        {"a fractional row ID", musicID, QStringLiteral("<ClassID>float: 2.5</ClassID>"), rows - 1, 1, counter},
        {"an event's channel beyond every whole type", musicChannelID, QStringLiteral("<ChannelClassID>float: 1E+300</ChannelClassID>"), rows, 1, counter},
        {"an event object ID beyond every whole type", firstObjID, QStringLiteral("<ClassID>float: -1E+300</ClassID>"), rows, 1, counter},
        {"a counter that cannot count on", counterText, QStringLiteral("<EventObjID_Counter>float: 1E+300</EventObjID_Counter>"), rows, 2, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the untouched text, so one spoiled value is tested at a time. A
        // successful load replaces the whole state, so the case before leaves nothing behind.
        QString doc = written;
        doc.replace(c.from, c.to);
        ASSERT_TRUE(e.LoadXMLData(doc));
        EXPECT_EQ(e.ChannelRows_Count(), c.rows);
        // The bound on memory: with five rows the table may hold at most 11 entries, even when the
        // text claims 2147483647.
        EXPECT_LE(e.ChannelRows().size(), static_cast<size_t>(rows) + 6);
        EXPECT_EQ(usedSlots(e), c.usedSlots);
        EXPECT_EQ(e.EventObjID_Counter(), c.counter);
    }

    // A blank item does not stand in for one with content when the reader counts what it found.
    QString blankFirst = written;
    blankFirst.replace(QStringLiteral("<EventList_TotalN>int: 1</EventList_TotalN>"),
                       QStringLiteral("<EventList item=\"2\"> </EventList><EventList_TotalN>int: 2147483647</EventList_TotalN>"));
    // The order of these two replacements matters. The real item 0 becomes 3 first, then the blank
    // item 2 becomes 0; the other way round, both would be item 0 and both would turn into 3.
    blankFirst.replace(QStringLiteral("EventList item=\"0\""), QStringLiteral("EventList item=\"3\""));
    blankFirst.replace(QStringLiteral("EventList item=\"2\""), QStringLiteral("EventList item=\"0\""));
    ASSERT_TRUE(e.LoadXMLData(blankFirst));
    // The items are now a blank 0, then 1 and 3 with content. A reader that took the blank for one
    // of the two it expects would stop before item 3 and find only one event.
    EXPECT_EQ(usedSlots(e), 2);
}

} // namespace
