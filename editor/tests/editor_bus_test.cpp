// The events editor's reactions to the project's bus, message by message, on a real project: the
// project's and the channels' handlers (priorities 100 and 80) act first and write their replies, the
// editor (20) follows.
#include "EditorTestBed.h"

#include "EditorProgressBar.h"

#include "seams/MainWindowSeam.h"
#include "seams/UiSeams.h"

#include <QScrollBar>

#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using editor_testing::EditorTestBed;

namespace {

// Each test builds a bed of its own, sends messages through it and compares the editor's rows,
// slots, pictures and bars with figures worked out by hand. A send has run the handlers by the
// time it returns, and it hands back the record with their replies, which is how a test learns the
// ID of a new channel or event. The pixel figures share one geometry: rows 56 high, a picture one
// pixel below its row's top, 25 ms to a pixel and 4 pixels added to a picture's width. The helper
// here fills the channel and event ID that together name an event, since an ID alone does not say
// which channel it belongs to.
MsgParametersClass eventParams(double channel, int32_t eventID)
{
    MsgParametersClass p;
    p.wChannelClassID = channel;
    p.EventID = eventID;
    return p;
}

// The bed starts with five channels, so the first added one becomes row index 5 and the second
// brings the count to seven.
TEST(EditorBus, AddingVoiceChannelsAddsBottomRowsAndTheVerticalBarOnceTheyOverflow)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    // The new channel's ID is a reply written into the returned record, so it has to be read from
    // there and not from what was sent.
    const double added = t.send(Msg_AddChannel_Voice).Project_AddChannel_ClassID;
    EXPECT_EQ(e.ChannelRows_Count(), 6);
    EXPECT_EQ(e.ChannelRows()[5].ClassID, added);
    EXPECT_EQ(e.mainPic()->height(), 6 * 56 + 10);
    EXPECT_EQ(e.RowTitles().last(), QStringLiteral("Voice 5"));
    // isVisibleTo asks whether the bar would show if the editor did, so the check works without
    // the editor being on screen.
    EXPECT_FALSE(e.VScroll1()->isVisibleTo(&e)) << "336 of 356 pixels";
    t.send(Msg_AddChannel_Music);
    EXPECT_TRUE(e.VScroll1()->isVisibleTo(&e));
    // The range is the part of the rows that does not fit: 392 pixels of rows in an area of 356
    // leaves 36 to scroll.
    EXPECT_EQ(e.VScroll1()->maximum(), 7 * 56 - (400 - 17 - 27));

    // Made tall enough for every row: once the resize settles, the bar goes; smaller again, it comes back.
    e.resize(e.width(), 7 * 56 + 17 + 27);
    // Firing the timer by hand settles the resize at once instead of waiting for it. The empty
    // braces stand for Qt's private signal argument, which outside code cannot name.
    emit e.Timer_ResizeUpdate()->timeout({});
    EXPECT_FALSE(e.VScroll1()->isVisibleTo(&e));
    e.resize(e.width(), 400);
    emit e.Timer_ResizeUpdate()->timeout({});
    EXPECT_TRUE(e.VScroll1()->isVisibleTo(&e));
}

// Rows are addressed by position, so removing row 0 shifts the rest: the voice event goes from top
// 1 * 56 + 1 = 57 to top 1 without any message about the event itself.
TEST(EditorBus, DeletingTheFirstChannelMovesTheOtherRowsUpAndHidesItsEvents)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0), voice = t.channel(1);
    // Both events have the same time and length, so their pictures differ by row alone and a wrong
    // row shows up in the top coordinate.
    const int32_t gone = t.addEvent(music, 0, 1000);
    const int32_t kept = t.addEvent(voice, 0, 1000);
    ASSERT_EQ(t.picture(voice, kept)->box.top(), 57);
    MsgParametersClass p;
    p.wChannelClassID = music;
    t.send(Msg_DeleteChannel, p);
    EXPECT_EQ(e.ChannelRows_Count(), 4);
    EXPECT_EQ(e.ChannelRows()[0].ClassID, voice);
    EXPECT_EQ(t.slotOf(music, gone), -1);
    EXPECT_EQ(t.picture(voice, kept)->box.top(), 1);
    int shown = 0;
    // Counts by the visible flag and not by the size of the list, so an entry that is merely
    // hidden does not count as shown.
    for (const EventPicture &pic : e.EventPic())
        shown += pic.visible ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(e.mainPic()->height(), 4 * 56 + 10);
}

// The object counter tells a rebuild from an update in place: it goes up for every event object
// made and is not set back when the editor starts over.
TEST(EditorBus, RefreshAndClearingAChannelRebuildFromTheProject)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0), voice = t.channel(1);
    t.addEvent(music, 0, 1000);
    const int32_t keep = t.addEvent(voice, 0, 1000);
    MsgParametersClass p;
    p.wChannelClassID = music;
    t.send(Msg_ClearChannel, p);
    // Two adds bring the counter to 2. Clearing the music channel rebuilds the one remaining
    // event, which makes 3, and the full refresh below makes it once more for 4.
    EXPECT_EQ(e.EventObjID_Counter(), 3) << "the voice event was made again";
    EXPECT_NE(t.slotOf(voice, keep), -1);
    int used = 0;
    // The cleared channel's slot must be given back too, otherwise its event would still be found
    // after the rebuild.
    for (const auto &slot : e.EventSlots())
        used += slot.InUse ? 1 : 0;
    EXPECT_EQ(used, 1);
    t.send(Msg_RefreshAll);
    EXPECT_EQ(e.EventObjID_Counter(), 4);
    EXPECT_EQ(e.ChannelRows_Count(), 5);
}

TEST(EditorBus, ATitleChangeRelabelsTheRow)
{
    EditorTestBed t;
    MsgParametersClass p;
    p.wChannelClassID = t.channel(2);
    p.newValueString = QStringLiteral("Drums");
    t.send(Msg_ChannelEdit_Title, p);
    EXPECT_EQ(t.editor->RowTitles().at(2), QStringLiteral("Drums"));
}

// Selecting on add is additive, unlike a plain click: adding B selected leaves A selected, and
// adding C without the flag changes neither.
TEST(EditorBus, AddingWithSelectKeepsEarlierSelectionsAndDeletingFreesTheSlot)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0);
    const int32_t a = t.addEvent(music, 0, 1000, QStringLiteral("A"), true);
    const int32_t b = t.addEvent(music, 2000, 1000, QStringLiteral("B"), true);
    const int32_t c = t.addEvent(music, 4000, 1000);
    EXPECT_TRUE(e.IsEventSelected(music, a));
    EXPECT_TRUE(e.IsEventSelected(music, b));
    EXPECT_FALSE(e.IsEventSelected(music, c));
    // B starts at 2000 ms, and 2000 / 25 = 80.
    EXPECT_EQ(t.picture(music, b)->box.left(), 80);
    EXPECT_FALSE(e.HScroll1()->isEnabled()) << "a project that fits the area does not scroll";

    t.send(Msg_DeleteEvent, eventParams(music, b));
    EXPECT_EQ(t.slotOf(music, b), -1);
    // Deleting a selected event has to take it out of the selection as well, so that A alone is
    // left.
    EXPECT_EQ(e.CountSelectedEvents(), 1);
    EXPECT_EQ(t.picture(music, b), nullptr);
}

// The three edits build on one another, so each expected figure starts from the result of the step
// before. The messages carry differences in ms, not new positions.
TEST(EditorBus, ResizeAndMoveMessagesReplaceTheEventFromTheStore)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t id = t.addEvent(music, 1000, 4000);
    MsgParametersClass right = eventParams(music, id);
    // A negative value pulls the right edge in: 4000 - 2000 leaves 2000 ms, a width of 80 + 4.
    right.Resize_AddMS = -2000;
    t.send(Msg_EventEdit_ResizeRight, right);
    EXPECT_EQ(t.picture(music, id)->box.width(), 2000 / 25 + 4);
    MsgParametersClass move = eventParams(music, id);
    // The event started at 1000 ms and now starts at 2000, which is pixel 80.
    move.Move_AddMS = 1000;
    t.send(Msg_EventEdit_MoveHorizontal, move);
    EXPECT_EQ(t.picture(music, id)->box.left(), 80);
    MsgParametersClass left = eventParams(music, id);
    // At the left edge a positive value shortens the event: 2000 - 500 leaves 1500 ms, a width of
    // 60 + 4.
    left.Resize_AddMS = 500;
    t.send(Msg_EventEdit_ResizeLeft, left);
    EXPECT_EQ(t.picture(music, id)->box.width(), 1500 / 25 + 4);
}

// The event gets a new ID in the destination channel, so the slot must take on both the new
// channel and the new ID. Keeping the slot and its object is what preserves the state held in the
// object.
TEST(EditorBus, MovingToAnotherChannelRekeysTheSlotAndKeepsTheObject)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const double music = t.channel(0), voice = t.channel(3);
    const int32_t id = t.addEvent(music, 1000, 1000);
    // Holding the pointer keeps the object alive through the move, so the comparison below cannot
    // be met by a new object at the same address.
    const std::shared_ptr<EvEd_EventsClass> object = t.object(music, id);
    const int32_t slot = t.slotOf(music, id);
    MsgParametersClass p;
    p.ChangeChannel_SourceChannelID = music;
    p.ChangeChannel_DestChannelID = voice;
    p.EventID = id;
    // The record is replaced by the returned one, because the ID in the destination channel is
    // known only after the project has handled the move.
    p = t.send(Msg_EventEdit_MoveVertical, p);
    const int32_t newID = p.ChangeChannel_DestChannel_EventID;
    EXPECT_EQ(t.slotOf(music, id), -1);
    EXPECT_EQ(t.slotOf(voice, newID), slot);
    EXPECT_EQ(t.object(voice, newID), object);
    EXPECT_EQ(t.picture(voice, newID)->box.top(), 3 * 56 + 1);
    EXPECT_TRUE(t.bed.ui.messageBoxes->shown.empty()) << "no repeated-ID warning";

    MsgParametersClass select = eventParams(voice, newID);
    // A later message under the new pair must find the slot, which shows that lookups follow the
    // new key too.
    t.send(Msg_SelectEvent, select);
    EXPECT_TRUE(e.IsEventSelected(voice, newID));
}

// The split position counts from the event's start, not from the project's: 1000 into an event at
// 1000 ms cuts at 2000 ms, so the second part begins at pixel 80.
TEST(EditorBus, SplittingKeepsTheFirstPartAndAddsTheSecondInTheSameRow)
{
    EditorTestBed t;
    const double voice = t.channel(1);
    const int32_t id = t.addEvent(voice, 1000, 4000);
    MsgParametersClass p = eventParams(voice, id);
    p.SplitEvent_SplitTimePos = 1000;
    p = t.send(Msg_EventEdit_Split, p);
    const int32_t second = p.SplitEvent_newEventID;
    ASSERT_NE(t.slotOf(voice, second), -1);
    EXPECT_EQ(t.picture(voice, id)->box.left(), 40);
    // The first part keeps its ID and its left edge and shrinks from 4000 to 1000 ms, a width of
    // 40 + 4.
    EXPECT_EQ(t.picture(voice, id)->box.width(), 1000 / 25 + 4);
    EXPECT_EQ(t.picture(voice, second)->box.left(), 80);
    EXPECT_EQ(t.picture(voice, second)->box.top(), 57);
}

TEST(EditorBus, GainFadesAndANewEventObjectRedrawTheEvent)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t id = t.addEvent(music, 0, 4000);
    const std::shared_ptr<EvEd_EventsClass> object = t.object(music, id);
    // Taken after the add, which may have drawn the event already, so that only redraws caused by
    // the messages below are counted.
    const int32_t draws = object->DrawCount();
    MsgParametersClass gain = eventParams(music, id);
    gain.newValue = 2.0;
    t.send(Msg_EventEdit_SetGain, gain);
    EXPECT_EQ(object->DrawCount(), draws + 1);
    MsgParametersClass fade = eventParams(music, id);
    fade.newValue = 500;
    t.send(Msg_EventEdit_SetFadeIn, fade);
    // Asks for at least one more draw beyond the one for the gain, without fixing how many a fade
    // takes.
    EXPECT_GT(object->DrawCount(), draws + 1);

    MsgParametersClass replace = eventParams(music, id);
    // The new wave event is put into the existing editor object, so the pointer taken earlier
    // still serves for the check.
    replace.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    replace.waveEventOBJ->GainFactor = 1;
    replace.waveEventOBJ->EndMS = 8000;
    t.send(Msg_EventEdit_SetEventObj, replace);
    EXPECT_EQ(object->WaveEvent(), replace.waveEventOBJ);
    // The width follows the new data at once: 8000 / 25 + 4 = 324, up from 164.
    EXPECT_EQ(t.picture(music, id)->box.width(), 8000 / 25 + 4);
    EXPECT_FALSE(t.editor->HScroll1()->isEnabled());
}

// Status 0 selects the event alone, 1 adds it and 2 toggles it; a value outside these acts like 0.
TEST(EditorBus, SelectionByShiftStatus)
{
    struct Step {
        int32_t event;  // index into the three events
        int32_t shift;
        std::vector<bool> after;
    };
    // The steps run on one editor and each starts from the selection the previous one left, so
    // changing their order changes the expected rows.
    const std::vector<Step> steps = {
        {0, 0, {true, false, false}},
        {1, 1, {true, true, false}},
        {2, 2, {true, true, true}},
        {2, 2, {true, true, false}},  // Ctrl twice gives the selection back
        {1, 0, {false, true, false}}, // a plain click leaves only that one
        {1, 7, {false, true, false}}, // any other value: exclusive
        {0, 2, {true, true, false}},
    };
    EditorTestBed t;
    const double music = t.channel(0);
    const std::vector<int32_t> ids = {t.addEvent(music, 0, 500), t.addEvent(music, 1000, 500), t.addEvent(music, 2000, 500)};
    for (size_t i = 0; i < steps.size(); ++i) {
        MsgParametersClass p = eventParams(music, ids[static_cast<size_t>(steps[i].event)]);
        p.SelectEvent_ShiftStatus = steps[i].shift;
        t.send(Msg_SelectEvent, p);
        for (size_t k = 0; k < ids.size(); ++k)
            EXPECT_EQ(t.editor->IsEventSelected(music, ids[k]), steps[i].after[k]) << "step " << i << ", event " << k;
    }
    MsgParametersClass unknown = eventParams(music, 4242);
    t.send(Msg_SelectEvent, unknown);
    // The last step left the first two events selected, and a select for an unknown ID must not
    // clear them, although its status is the exclusive one by default.
    EXPECT_EQ(t.editor->CountSelectedEvents(), 2);
}

// The cursor line is measured from the area's left edge, the line in an event from that event's
// own picture: at 2000 ms they are at 80 and at 80 - 40 = 40.
TEST(EditorBus, ThePlayPositionMovesTheCursorAndTheLinesInsideEvents)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t under = t.addEvent(music, 1000, 2000);
    const int32_t beside = t.addEvent(music, 5000, 2000);
    MsgParametersClass p;
    p.Player_TimePos = 2000;
    t.send(Msg_Player_TimePos, p);
    EXPECT_EQ(t.editor->PlayerTimePosMS(), 2000);
    EXPECT_EQ(t.editor->TimePosLineX(), 80);
    const std::shared_ptr<EvEd_EventsClass> object = t.object(music, under);
    EXPECT_EQ(object->LineX(), 40) << "40 pixels into the event";
    // This event begins at 5000 ms, after the cursor, so it has no line.
    EXPECT_EQ(t.object(music, beside)->LineX(), NoneValue);
    // 9000 ms lies past the end of both events, so the line drawn before has to be removed and not
    // left at its old place.
    p.Player_TimePos = 9000;
    t.send(Msg_Player_TimePos, p);
    EXPECT_EQ(object->LineX(), NoneValue) << "a line outside the inner area is taken away";
}

// Two counters separate the cases: one rises when the ruler marks are drawn, the other would rise
// if events were rebuilt.
TEST(EditorBus, MarksAndUndoOfMarksRedrawTheRulerMarksOnly)
{
    EditorTestBed t;
    EventsEditor_UserCtrl &e = *t.editor;
    const int32_t before = e.RulerMarksDrawn();
    for (int32_t msg : {Msg_AddMark, Msg_DeleteMark, Msg_UpdateMark})
        t.send(msg);
    EXPECT_EQ(e.RulerMarksDrawn(), before + 3);
    const double counter = e.EventObjID_Counter();
    // Undo data of these types leaves the marks alone; type 2, sent afterwards, is the one that
    // redraws them.
    for (int32_t type : {0, 1, 3, 4}) {
        MsgParametersClass p;
        p.Undo_DataType = type;
        t.send(Msg_Undo_Applied, p);
    }
    EXPECT_EQ(e.RulerMarksDrawn(), before + 3);
    EXPECT_EQ(e.EventObjID_Counter(), counter);
    MsgParametersClass marks;
    marks.Undo_DataType = 2;
    t.send(Msg_Undo_Applied, marks);
    EXPECT_EQ(e.RulerMarksDrawn(), before + 4);
}

TEST(EditorBus, TheProgressBarShowsWhileTheMainWindowIsDisabled)
{
    EditorTestBed t;
    EditorProgressBar &bar = *t.editor->ProgressBarPic();
    const auto &window = *t.bed.ui.mainWindow;
    struct Step {
        double factor;
        int32_t fill;
        const char *percent;
    };
    const int32_t track = bar.trackWidth();
    ASSERT_GT(track, 0);
    // The factor is limited to 0 to 1 before it is used, so -0.5 gives an empty bar and 1.5 a full
    // one. Fractions are cut off, not rounded: 0.257 reads 25 %, not 26 %.
    for (const Step &s : {Step{0.257, static_cast<int32_t>(track * 0.257), "25 %"}, Step{-0.5, 0, "0 %"},
                          Step{1.5, track, "100 %"}}) {
        MsgParametersClass p;
        p.EventEditorPrivMSG_ProgressBarTitle = QStringLiteral("Reading take.wav");
        p.EventEditorPrivMSG_ProgressBarFactor = s.factor;
        t.send(Msg_EvEdPriv_ShowProgress, p, Msg_AnonymousSender);
        EXPECT_TRUE(bar.isVisibleTo(t.editor.get()));
        EXPECT_EQ(bar.fillWidth(), s.fill);
        EXPECT_EQ(bar.percentText(), QString::fromLatin1(s.percent));
        EXPECT_FALSE(window.enabled());
    }
    EXPECT_EQ(bar.title(), QStringLiteral("Reading take.wav"));
    // Three messages carried the same title, so two of them left the text untouched.
    EXPECT_EQ(bar.titleSets(), 1) << "the text is set only when it changes";
    t.send(Msg_EvEdPriv_HideProgress);
    EXPECT_FALSE(bar.isVisibleTo(t.editor.get()));
    EXPECT_TRUE(window.enabled());
    // Three shows and one hide lead to a single focus call, so repeated progress does not keep
    // pulling the focus to the main window.
    EXPECT_EQ(window.focusCalls, 1);
}

// A main window that has failed, as a torn-down window or a broken platform call would.
class FailingMainWindow final : public corvanta::MainWindowSeam {
public:
    void Class_Initialize() override {}
    // The one member that throws; the others do nothing, so an exception in the test can only come
    // from enabling or disabling the window.
    void SetEnabled(bool) override { throw std::runtime_error("main window gone"); }
    bool SetFocus() override { return false; }
    bool JumpBackChecked() const override { return false; }
    void SetJumpBackChecked(bool) override {}
};

// The calls to the main window around the progress bar hide no failure: a failing window reaches the
// sender of the progress; with no window installed the headless one answers and the bar comes and goes.
TEST(EditorBus, AFailingMainWindowReachesTheSenderOfTheProgress)
{
    EditorTestBed t;
    EditorProgressBar &bar = *t.editor->ProgressBarPic();
    MsgParametersClass progress;
    progress.EventEditorPrivMSG_ProgressBarTitle = QStringLiteral("Loading file...");
    progress.EventEditorPrivMSG_ProgressBarFactor = 0.5;

    corvanta::Ui().setMainWindow(std::make_shared<FailingMainWindow>());
    EXPECT_THROW(t.send(Msg_EvEdPriv_ShowProgress, progress), std::runtime_error);
    // Hiding calls the window as well, to enable it again, and so fails in the same way as
    // showing.
    EXPECT_THROW(t.send(Msg_EvEdPriv_HideProgress), std::runtime_error);
    EXPECT_FALSE(bar.isVisibleTo(t.editor.get())) << "hidden before the window was asked";

    // Without an installed window the same two messages must work again, which also shows that the
    // earlier exceptions left the bar usable.
    corvanta::Ui().setMainWindow(nullptr);
    t.send(Msg_EvEdPriv_ShowProgress, progress);
    EXPECT_TRUE(bar.isVisibleTo(t.editor.get()));
    EXPECT_EQ(bar.percentText(), QStringLiteral("50 %"));
    t.send(Msg_EvEdPriv_HideProgress);
    EXPECT_FALSE(bar.isVisibleTo(t.editor.get()));
}

TEST(EditorBus, ScrollToIsLimitedToTheScrollRange)
{
    EditorTestBed t;
    // The end can scroll to 100 pixels left of the area's right edge; the view moves in whole units.
    t.addEvent(t.channel(0), 0, 60000);
    // The width less 100 pixels is what the last screen still shows of the project, turned into ms
    // at 25 per pixel.
    const double max = 60000 - (t.editor->mainPic()->width() - 100) * 25.0;
    ASSERT_DOUBLE_EQ(t.editor->ScrollMaxMS(), max);
    for (const auto &[asked, expected] : std::vector<std::pair<double, double>>{{5000.4, 5000}, {90000, max}, {-300, 0}}) {
        MsgParametersClass p;
        p.Timepos = asked;
        t.send(Msg_EvEdPriv_ScrollTo, p);
        // The view stops at multiples of the scroll unit, so a result may be off by half a unit
        // from the time asked for.
        EXPECT_NEAR(t.editor->ViewStartMS(), expected, t.editor->ScrollUnitMS() / 2) << asked;
    }
}

// The sender's ID decides: the editor skips a preview under its own ClassID and acts on one from
// another sender, here simulated by that ID plus one.
TEST(EditorBus, TheEditorsOwnMovePreviewIsIgnored)
{
    EditorTestBed t;
    const double music = t.channel(0);
    const int32_t id = t.addEvent(music, 3000, 1000, QStringLiteral("A"), true);
    MsgParametersClass p;
    p.Move_AddMS = 2000;
    t.send(Msg_EvEdPriv_MovePreview, p, static_cast<int32_t>(t.editor->ClassID()));
    // Still at 3000 / 25 = 120; had the preview been applied, it would be at 200.
    EXPECT_EQ(t.picture(music, id)->box.left(), 120);
    t.send(Msg_EvEdPriv_MovePreview, p, static_cast<int32_t>(t.editor->ClassID()) + 1);
    // 3000 + 2000 = 5000 ms, pixel 200. This is a preview, so it is the picture that moves.
    EXPECT_EQ(t.picture(music, id)->box.left(), 200);
}

TEST(EditorBus, AnotherComponentsPreviewBringsSelectedEventsIntoViewFromAnywhereInALongChannel)
{
    EditorTestBed t;
    const double music = t.channel(0);
    // Enough events that a placement looks only near the view; the selected one lies far right of it.
    for (int i = 0; i < 100; ++i)
        t.addEvent(music, 100000 + i * 3000.0, 1000);
    const int32_t far = t.addEvent(music, 400000, 1000, QStringLiteral("Far"), true);
    // At 400000 ms the event is outside the view and has no picture, so the preview has to find it
    // by its selection and not among the pictures.
    ASSERT_EQ(t.picture(music, far), nullptr);
    MsgParametersClass p;
    p.Move_AddMS = -395000; // to 5000 ms: x 200 at 25 ms per pixel
    t.send(Msg_EvEdPriv_MovePreview, p, static_cast<int32_t>(t.editor->ClassID()) + 1);
    ASSERT_NE(t.picture(music, far), nullptr);
    EXPECT_EQ(t.picture(music, far)->box.left(), 200);
    EXPECT_EQ(t.editor->EventPic().size(), 1u) << "no unselected event was placed in view";
    // A preview without a move puts the event back at its stored time, far outside the view, and
    // its picture goes again.
    t.send(Msg_EvEdPriv_MovePreview, MsgParametersClass{}, static_cast<int32_t>(t.editor->ClassID()) + 1);
    EXPECT_EQ(t.picture(music, far), nullptr);
}

// A message may name an event the editor holds no slot for. Each handler must then leave without
// making an object, changing the selection or showing a box.
TEST(EditorBus, MessagesAboutEventsWithoutASlotChangeNothing)
{
    EditorTestBed t;
    const double music = t.channel(0);
    t.addEvent(music, 0, 1000);
    const double counter = t.editor->EventObjID_Counter();
    for (int32_t msg : {Msg_DeleteEvent, Msg_EventEdit_ResizeRight, Msg_EventEdit_MoveHorizontal, Msg_EventEdit_SetGain,
                        Msg_EventEdit_SetEventObj, Msg_SelectEvent}) {
        MsgParametersClass p = eventParams(music, 999);
        t.send(msg, p);
    }
    EXPECT_EQ(t.editor->EventObjID_Counter(), counter);
    EXPECT_EQ(t.editor->CountSelectedEvents(), 0);
    EXPECT_TRUE(t.bed.ui.messageBoxes->shown.empty());
}

} // namespace
