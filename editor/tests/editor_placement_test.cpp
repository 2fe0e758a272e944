// Rows, slots, pictures and placement of the events editor, on a real new project (one music and four
// voice channels) whose rows and events reach the editor through the bus.
#include "EditorTestBed.h"

#include "EvEd_EventsClass.h"
#include "EventsArea.h"

#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;

namespace {

// The events area is the editor's width less the toolbar strip (25) and the vertical bar (16).
constexpr int kEditorWidth = 800;
// With these numbers the area is 759 pixels wide, so at 25 ms per pixel it spans 18,975 ms. The
// cases at the right edge further down are built from this value.
constexpr int kAreaWidth = kEditorWidth - 25 - 16;

TEST(EditorRows, FiveChannelsGiveRowsTitlesLinesAndAreaHeight)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    ASSERT_EQ(e.ChannelRows_Count(), 5);
    const auto *area = static_cast<EventsArea *>(e.mainPic());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e.ChannelRows()[i].ClassID, t.channel(i)) << "rows follow the project's channel order";
        // Rows repeat every 56 pixels: one pixel of step, then 55 for the event picture. The title
        // rectangle starts on the step and GetRowTop one pixel below it, so row 2 gives 112 and
        // 113.
        EXPECT_EQ(area->titleRect(i).top(), 56 * i);
        EXPECT_EQ(e.GetRowTop(static_cast<int32_t>(t.channel(i))), 56 * i + 1);
    }
    EXPECT_EQ(e.RowTitles(), QStringList({"Music 1", "Voice 1", "Voice 2", "Voice 3", "Voice 4"}));
    // Five rows of 56 pixels take 280; the area is 10 pixels taller than its rows.
    EXPECT_EQ(e.mainPic()->height(), 290);
    EXPECT_EQ(e.mainPic()->width(), kAreaWidth);
    EXPECT_EQ(e.GetEventPicHeight(), 55);
    EXPECT_FALSE(e.VScroll1()->isVisibleTo(&e)) << "five rows fit in 400 pixels";
}

TEST(EditorRows, TheTwelfthRowGrowsTheTableAndRemovingARowMovesTheOthersUp)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    // Six voices on top of the first five channels bring the table to exactly 11 entries, all in
    // use, which puts the additions below right at the point where it has to grow.
    for (int i = 0; i < 6; ++i)
        t.send(Msg_AddChannel_Voice);
    EXPECT_EQ(e.ChannelRows_Count(), 11);
    EXPECT_EQ(e.ChannelRows().size(), 11u);
    const double third = e.ChannelRows()[2].ClassID;
    // The rows behind the removed one close the gap, so a row index kept from before a removal can
    // point at another channel. The ClassID is what stays valid.
    e.RemoveChannelRow(e.ChannelRows()[1].ClassID);
    EXPECT_EQ(e.ChannelRows_Count(), 10);
    EXPECT_EQ(e.ChannelRows()[1].ClassID, third);
    // These IDs go straight to the editor, with no project channel behind them. The first takes
    // the place left by the removal, the second needs a twelfth entry and the table goes from 11
    // to 22. From then on its size is no longer the row count.
    e.AddChannelRow(1000);
    e.AddChannelRow(1001);
    EXPECT_EQ(e.ChannelRows_Count(), 12);
    EXPECT_EQ(e.ChannelRows().size(), 22u);
    EXPECT_EQ(e.FindChannelRow(1001), 11);
    EXPECT_EQ(e.FindChannelRow(4242), -1);
}

TEST(EditorSlots, TheTwelfthEventGrowsTheTableAndAFreedSlotIsTakenFirst)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0);
    std::vector<int32_t> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(t.addEvent(music, 1000.0 * i, 500));
    EXPECT_EQ(t.slotOf(music, ids[11]), 11);
    // Event slots grow by the same step as rows: the twelfth event lands at index 11 and the table
    // doubles to 22. The counter goes up once for each object made, whatever the table's size.
    EXPECT_EQ(e.EventSlots().size(), 22u);
    EXPECT_EQ(e.EventObjID_Counter(), 12);

    MsgParametersClass del;
    del.wChannelClassID = music;
    del.EventID = ids[4];
    t.send(Msg_DeleteEvent, del);
    EXPECT_EQ(t.slotOf(music, ids[4]), -1);
    // Unlike rows, slots do not move up. A deleted event leaves its slot in the table with InUse
    // off, so the slot numbers of the other events stay valid.
    EXPECT_FALSE(e.EventSlots()[4].InUse);
    const int32_t next = t.addEvent(music, 20000, 500);
    EXPECT_EQ(t.slotOf(music, next), 4) << "the lowest free slot is taken";
}

// One line of the placement table. The field boxLeft is compared only when shown is true, so the
// hidden cases carry a 0 that is not an expected position.
struct PlacementCase {
    const char *name;
    double msPerPixel;
    double viewStartMs;
    double eventMs;
    int32_t lengthMs;
    bool shown;
    int32_t boxLeft;
};

class EditorPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(EditorPlacement, EventXFollowsTimeScaleAndView)
{
    const PlacementCase &c = GetParam();
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0);
    const int32_t id = t.addEvent(music, c.eventMs, c.lengthMs);
    e.SetMsPerPixel(c.msPerPixel);
    // A long event elsewhere gives the view room to scroll, one millisecond per scroll unit.
    t.addEvent(t.channel(1), 0, static_cast<int32_t>(32767 + (e.mainPic()->width() - 100) * c.msPerPixel));
    e.ScrollToTimeMS(c.viewStartMs);
    // If the scroll range stopped the view short of the wanted start, every position below would
    // be measured from the wrong origin, so the test ends here. The largest start in the table is
    // 30000, within the 32767 ms of room made above.
    ASSERT_EQ(e.ViewStartMS(), c.viewStartMs);
    const EventPicture *pic = t.picture(music, id);
    ASSERT_EQ(pic != nullptr, c.shown);
    EXPECT_EQ(t.object(music, id)->Visible(), c.shown);
    if (!pic)
        return;
    EXPECT_EQ(pic->box.left(), c.boxLeft);
    // The picture is 4 pixels wider than its time span: 1000 ms at 25 ms per pixel gives 40 + 4 =
    // 44.
    const int32_t fullWidth = static_cast<int32_t>(c.lengthMs / c.msPerPixel) + 4;
    const int32_t logicalLeft = static_cast<int32_t>((c.eventMs - c.viewStartMs) / c.msPerPixel);
    // QRect's right() is the last pixel inside, hence the + 1. For the clipped case the event
    // begins at (5000 - 30000) / 25 = -1000 and is 1204 wide, so it ends at 204; with its left
    // edge held at -100 the box is only 304 wide.
    EXPECT_EQ(pic->box.right() + 1, logicalLeft + fullWidth) << "the right edge stays where the event ends";
    EXPECT_EQ(pic->box.top(), 1);
    EXPECT_EQ(pic->box.height(), 55);
}

// The pairs sit on both sides of each limit. An event at x 759 is hidden and one at 758 shows.
// With the view at 2100 the event's end falls exactly on 0 and it stays; 24 ms later it is gone.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorPlacement,
    ::testing::Values(PlacementCase{"At25MsPerPixel", 25, 0, 10000, 1000, true, 400},
                      PlacementCase{"ViewFrom2000", 25, 2000, 10000, 1000, true, 320},
                      PlacementCase{"XAtAreaWidthIsHidden", 25, 0, kAreaWidth * 25.0, 1000, false, 0},
                      PlacementCase{"XOneLeftOfAreaWidthShows", 25, 0, kAreaWidth * 25.0 - 25, 1000, true, kAreaWidth - 1},
                      PlacementCase{"RightEndAtZeroStaysVisible", 25, 2100, 1000, 1000, true, -44},
                      PlacementCase{"RightEndLeftOfZeroIsHidden", 25, 2124, 1000, 1000, false, 0},
                      PlacementCase{"StartingFarLeftIsClippedAt100", 25, 30000, 5000, 30000, true, -100}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return info.param.name; });

TEST(EditorPlacement, AnEventAtTenMsPerPixelIsTwiceAsFarRight)
{
    // The wider window is needed: at 10 ms per pixel the event begins at x 1000, which lies
    // outside the 759 pixels of the usual area and would leave no picture to measure.
    EditorTestBed t(1400);
    const double music = t.channel(0);
    const int32_t id = t.addEvent(music, 10000, 1000);
    t.editor->SetMsPerPixel(10);
    ASSERT_NE(t.picture(music, id), nullptr);
    EXPECT_EQ(t.picture(music, id)->box.left(), 1000);
    EXPECT_EQ(t.picture(music, id)->box.width(), 104);
}

TEST(EditorPlacement, AnotherComponentsMovePreviewDrawsSelectedEventsShiftedNotBeforeZero)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t selected = t.addEvent(music, 3000, 1000, QStringLiteral("A"), true);
    const int32_t other = t.addEvent(music, 8000, 1000);
    MsgParametersClass preview;
    preview.Move_AddMS = -5000;
    // The sender 4242 stands for some other component. The shift is applied to this one drawing
    // and is not stored as the editor's own preview, so the next placement puts the event back at
    // 3000 / 25 = 120.
    t.send(Msg_EvEdPriv_MovePreview, preview, 4242);
    EXPECT_EQ(t.picture(music, selected)->box.left(), 0) << "3000 - 5000 ms is drawn at time 0";
    EXPECT_EQ(t.picture(music, other)->box.left(), 320) << "unselected events stay";
    EXPECT_EQ(t.editor->MovePreviewMS(), 0);
    t.editor->PlaceAllEvents(false);
    EXPECT_EQ(t.picture(music, selected)->box.left(), 120) << "until the next placement";
}

TEST(EditorLayout, InDesignerModeAResizeLaysOutNoRowsAndStartsNoRelayout)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    // Stopped first, so that a timer still running from the set-up cannot be mistaken for one
    // started by the resize.
    e.Timer_ResizeUpdate()->stop();
    e.setDesignerMode(true);
    // The title is changed on the channel object itself, without a message, so the editor shows
    // the new name only once it lays out its rows again. That makes the title a probe for the
    // layout.
    t.project->Chn_GetChannelObj_by_Index(0)->Title = QStringLiteral("Renamed");
    e.resize(900, 500);
    EXPECT_FALSE(e.Timer_ResizeUpdate()->isActive());
    EXPECT_EQ(e.RowTitles().first(), QStringLiteral("Music 1"));
    EXPECT_EQ(e.mainPic()->width(), 900 - 25 - 16) << "the rows area still follows the size";

    e.setDesignerMode(false);
    e.resize(800, 400);
    EXPECT_TRUE(e.Timer_ResizeUpdate()->isActive());
    EXPECT_EQ(e.RowTitles().first(), QStringLiteral("Renamed"));
}

TEST(EditorRebuild, DeselectsEverythingAndKeepsTheObjectCounter)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0);
    const int32_t a = t.addEvent(music, 0, 1000, QStringLiteral("A"), true);
    t.addEvent(t.channel(2), 0, 1000, QStringLiteral("B"), true);
    ASSERT_EQ(e.CountSelectedEvents(), 2);
    e.RebuildAll();
    EXPECT_EQ(e.CountSelectedEvents(), 0);
    EXPECT_FALSE(e.IsEventSelected(music, a));
    // Object IDs are not reused. The first two objects had 0 and 1, the rebuilt ones get 2 and 3,
    // and the music event is made first, which is why its ClassID is 2.
    EXPECT_EQ(e.EventObjID_Counter(), 4) << "two objects before, two made again";
    EXPECT_NE(t.picture(music, a), nullptr);
    EXPECT_EQ(t.object(music, a)->ClassID(), 2);
}

TEST(EditorPool, OnlyEventsInViewHoldAPictureAndPicturesAreReused)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0);
    // 200 events of 1 s, one per 2 s: 400 s, of which the area shows about 19 s.
    for (int i = 0; i < 200; ++i)
        t.addEvent(music, 2000.0 * i, 1000);
    int shown = 0;
    for (const EventPicture &pic : e.EventPic())
        shown += pic.visible ? 1 : 0;
    // The view ends at 18,975 ms, so the events starting at 0, 2000 and so on up to 18000 are in
    // it: ten of the 200.
    EXPECT_EQ(shown, 10);
    const size_t pool = e.EventPic().size();
    EXPECT_LE(pool, 12u);
    for (double ms = 0; ms < 300000; ms += 1000)
        e.ScrollToTimeMS(ms);
    EXPECT_EQ(e.EventPic().size(), pool) << "scrolling reuses hidden pictures";
    shown = 0;
    for (const EventPicture &pic : e.EventPic()) {
        if (!pic.visible)
            continue;
        ++shown;
        // A picture's tag is the index of its event's slot. It has a meaning only while the
        // picture is visible, so hidden ones are skipped before the lookup.
        const auto &slot = e.EventSlots()[static_cast<size_t>(pic.tag)];
        EXPECT_TRUE(slot.InUse);
        // The last scroll is to 299000. An event of 1000 ms plus 4 extra pixels (100 ms) can begin
        // up to 1100 ms earlier and still reach the area, as the one at 298000 does.
        EXPECT_GE(e.GetEventTimePos(slot.ChannelClassID, slot.EventObj->EventID()), 299000 - 1100);
    }
    EXPECT_EQ(shown, 10);
}

} // namespace
