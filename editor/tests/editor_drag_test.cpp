// The event pictures' mouse on a real project: drags preview only the pictures and commit once at the
// release (one undo entry, the messages in order), short travels stay clicks, a lost release cancels,
// resizes from either edge and row changes reach the project, and the click selects or seeks.
#include "EditorMouse.h"
#include "EditorTestBed.h"

#include "BusProbe.h"
#include "project/Undo_Class.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using editor_testing::EditorTestBed;
using testing_core::BusProbe;

namespace {

class EditorDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        music = t.channel(0);
        first = t.addEvent(music, 1000, 4000, QStringLiteral("First"));
        second = t.addEvent(music, 8000, 2000, QStringLiteral("Second"));
    }
    QWidget *area() const { return t.editor->mainPic(); }
    QPoint at(int32_t id, int dx, int dy = 30) const { return t.picture(music, id)->box.topLeft() + QPoint(dx, dy); }
    // Every message the drag sent, in order (the editor's own sends and what they caused).
    std::vector<int32_t> sentByEditor() const
    {
        std::vector<int32_t> msgs;
        for (const auto &d : probe.seen)
            if (d.sender == static_cast<int32_t>(t.editor->ClassID()))
                msgs.push_back(d.msg);
        return msgs;
    }
    // A move with the left button held or with none (QTest's own moves carry no buttons, and skip a
    // point the cursor is already at).
    void moveHeld(QPoint to, Qt::KeyboardModifiers keys = {}, Qt::MouseButtons buttons = Qt::LeftButton) const
    {
        QMouseEvent move(QEvent::MouseMove, to, area()->mapToGlobal(to), Qt::NoButton, buttons, keys);
        QCoreApplication::sendEvent(area(), &move);
    }
    void hover(QPoint to) const { moveHeld(to, {}, Qt::NoButton); }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        hover(from);
        QTest::mousePress(area(), Qt::LeftButton, keys, from);
        // The drag counts its travel from its first step, the first move with the button held.
        moveHeld(from, keys);
        moveHeld((from + to) / 2, keys);
        moveHeld(to, keys);
        QTest::mouseRelease(area(), Qt::LeftButton, keys, to);
    }
    QString undoTitle() const { return t.project->Undo()->CurUndo_Title(); }

    EditorTestBed t;
    BusProbe probe{*t.project->MsgSender(), 1000}; // before the player, which ends a seek's delivery
    double music = 0;
    int32_t first = 0, second = 0;
};

TEST_F(EditorDrag, AThreePixelDragMovesTheWholeSelectionWithOneUndoEntryAndOneMessageEach)
{
    t.object(music, first)->setSelected(true);
    t.object(music, second)->setSelected(true);
    const QString before = undoTitle();
    const QPoint from = at(first, 40);
    hover(from);
    QTest::mousePress(area(), Qt::LeftButton, {}, from);
    moveHeld(from);
    moveHeld(from + QPoint(3, 0));
    // The preview moves the pictures and tells the overview strip; the project has not changed.
    EXPECT_EQ(t.picture(music, first)->box.left(), 1000 / 25 + 3);
    EXPECT_EQ(t.picture(music, second)->box.left(), 8000 / 25 + 3);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, first), 1000);
    EXPECT_EQ(probe.last(Msg_EvEdPriv_MovePreview)->record.Move_AddMS, 75);
    QTest::mouseRelease(area(), Qt::LeftButton, {}, from + QPoint(3, 0));

    const std::vector<int32_t> expected{Msg_EvEdPriv_MovePreview, Msg_EventEdit_MoveHorizontal,
                                        Msg_EventEdit_MoveHorizontal, Msg_EventEdit_MoveDone};
    EXPECT_EQ(sentByEditor(), expected);
    for (const auto *d : probe.all(Msg_EventEdit_MoveHorizontal))
        EXPECT_EQ(d->record.Move_AddMS, 75);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo move event"));
    EXPECT_NE(undoTitle(), before);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, first), 1075);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, second), 8075);
    // The click that follows the drag is swallowed: no selection message, no seek.
    EXPECT_EQ(probe.count(Msg_SelectEvent), 0);
    EXPECT_EQ(probe.count(Msg_Player_Seek), 0);
    // One undo brings both back.
    t.project->Undo()->Undo();
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, first), 1000);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, second), 8000);
}

TEST_F(EditorDrag, ATwoPixelTravelIsAClickThatSelectsThePressedEventAndSeeksInIt)
{
    t.object(music, second)->setSelected(true);
    drag(at(first, 40), at(first, 42));
    // The first move made it the only selected event, so the click seeks instead of selecting.
    EXPECT_TRUE(t.object(music, first)->Selected());
    EXPECT_FALSE(t.object(music, second)->Selected());
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveHorizontal), 0);
    EXPECT_EQ(probe.count(Msg_SelectEvent), 0);
    ASSERT_EQ(probe.count(Msg_Player_Seek), 1);
    EXPECT_EQ(probe.last(Msg_Player_Seek)->record.Player_Seek_TimePosMS, (1000 / 25 + 42) * 25);
    EXPECT_EQ(probe.last(Msg_Player_Seek)->record.Player_Seek_AddTimeMS, EditorMouse::NoValue);
    EXPECT_TRUE(undoTitle().isEmpty());
}

TEST_F(EditorDrag, ALostReleaseCancelsAtTheNextCheckAndSendsNothing)
{
    const QPoint from = at(first, 40);
    hover(from);
    QTest::mousePress(area(), Qt::LeftButton, {}, from);
    moveHeld(from);
    moveHeld(from + QPoint(20, 0));
    EXPECT_EQ(t.picture(music, first)->box.left(), 40 + 20);
    EXPECT_TRUE(t.editor->Mouse()->CheckMouseStatus_Timer()->isActive());
    // A dialog took the mouse: the button is up and the release never reaches the editor.
    t.bed.ui.pointerState->heldDown = false;
    t.editor->Mouse()->CheckMouseStatus();
    EXPECT_EQ(t.picture(music, first)->box.left(), 40);
    EXPECT_FALSE(t.editor->Mouse()->MoveArmed());
    EXPECT_FALSE(t.editor->Mouse()->CheckMouseStatus_Timer()->isActive());
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveHorizontal), 0);
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveDone), 0);
    EXPECT_TRUE(undoTitle().isEmpty());
    // While the button is held the check leaves the drag alone.
    QTest::mousePress(area(), Qt::LeftButton, {}, from);
    moveHeld(from);
    moveHeld(from + QPoint(20, 0));
    t.bed.ui.pointerState->heldDown = true;
    t.editor->Mouse()->CheckMouseStatus();
    EXPECT_TRUE(t.editor->Mouse()->MoveActive());
    QTest::mouseRelease(area(), Qt::LeftButton, {}, from + QPoint(20, 0));
}

TEST_F(EditorDrag, AKeyHeldAtThePressArmsNoDragAndTheClickAddsOrToggles)
{
    t.object(music, second)->setSelected(true);
    drag(at(first, 40), at(first, 80), Qt::ShiftModifier);
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveHorizontal), 0);
    ASSERT_EQ(probe.count(Msg_SelectEvent), 1);
    EXPECT_EQ(probe.last(Msg_SelectEvent)->record.SelectEvent_ShiftStatus, 1);
    EXPECT_TRUE(t.object(music, first)->Selected());
    EXPECT_TRUE(t.object(music, second)->Selected());
    // Ctrl toggles, twice is back where it was.
    QTest::mouseClick(area(), Qt::LeftButton, Qt::ControlModifier, at(second, 10));
    EXPECT_FALSE(t.object(music, second)->Selected());
    QTest::mouseClick(area(), Qt::LeftButton, Qt::ControlModifier, at(second, 10));
    EXPECT_TRUE(t.object(music, second)->Selected());
    EXPECT_EQ(probe.last(Msg_SelectEvent)->record.SelectEvent_ShiftStatus, 2);
    // A plain click on one of several selected events makes it the only one.
    QTest::mouseClick(area(), Qt::LeftButton, {}, at(second, 10));
    EXPECT_FALSE(t.object(music, first)->Selected());
    EXPECT_TRUE(t.object(music, second)->Selected());
    // Shift on a selected event seeks and keeps the selection.
    QTest::mouseClick(area(), Qt::LeftButton, Qt::ShiftModifier, at(second, 10));
    EXPECT_EQ(probe.count(Msg_Player_Seek), 1);
    EXPECT_EQ(probe.last(Msg_Player_Seek)->record.Player_Seek_TimePosMS, (8000 / 25 + 10) * 25);
}

TEST_F(EditorDrag, ResizesFromEitherEdgeSendTheTravelAndTheProjectKeepsItsBounds)
{
    // Right edge, 40 pixels to the left: 1000 ms shorter.
    const int32_t w = t.picture(music, first)->box.width();
    drag(at(first, w - 2), at(first, w - 42));
    ASSERT_EQ(probe.count(Msg_EventEdit_ResizeRight), 1);
    EXPECT_EQ(probe.last(Msg_EventEdit_ResizeRight)->record.Resize_AddMS, -1000);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo resize event"));
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_Length(music, first), 3000);
    EXPECT_EQ(t.picture(music, first)->box.width(), 3000 / 25 + EvEd_EventsClass::PictureBox_AddX_Width);

    // Right edge dragged far past the left one: the preview keeps its smallest width, the whole
    // travel is sent and the project does not let the length go below nothing.
    const int32_t w2 = t.picture(music, first)->box.width();
    const QPoint r = at(first, w2 - 2);
    hover(r);
    QTest::mousePress(area(), Qt::LeftButton, {}, r);
    moveHeld(r);
    moveHeld(r - QPoint(300, 0));
    EXPECT_EQ(t.picture(music, first)->box.width(), 2);
    QTest::mouseRelease(area(), Qt::LeftButton, {}, r - QPoint(300, 0));
    EXPECT_EQ(probe.last(Msg_EventEdit_ResizeRight)->record.Resize_AddMS, -7500);
    EXPECT_GE(t.project->util_GetEvent_Length(music, first), 0);

    // Left edge of the second event, 20 pixels to the right: it starts 500 ms later.
    const double length = t.project->util_GetEvent_Length(music, second);
    drag(at(second, 1), at(second, 21));
    ASSERT_EQ(probe.count(Msg_EventEdit_ResizeLeft), 1);
    EXPECT_EQ(probe.last(Msg_EventEdit_ResizeLeft)->record.Resize_AddMS, 500);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, second), 8500);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_Length(music, second), length - 500);
    // Dragged left: the audio start cannot move before the start of the file.
    drag(at(second, 1), at(second, -79));
    EXPECT_EQ(probe.last(Msg_EventEdit_ResizeLeft)->record.Resize_AddMS, -2000);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, second), 8000);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_Length(music, second), length);
}

TEST_F(EditorDrag, LeavingTheRowEarlyTurnsTheMoveIntoARowChange)
{
    ASSERT_GE(t.editor->ChannelRows_Count(), 2);
    const double next = t.editor->ChannelRows()[1].ClassID;
    const int32_t rh = t.editor->RowHeight();
    drag(at(first, 40), at(first, 60, 30 + rh));
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveHorizontal), 0);
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveDone), 0);
    ASSERT_EQ(probe.count(Msg_EventEdit_MoveVertical), 1);
    EXPECT_EQ(probe.last(Msg_EventEdit_MoveVertical)->record.ChangeChannel_SourceChannelID, music);
    EXPECT_EQ(probe.last(Msg_EventEdit_MoveVertical)->record.ChangeChannel_DestChannelID, next);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo move event"));
    EXPECT_EQ(t.project->Chn_GetChannelObj_by_Index(0)->ClassID(), music);
    EXPECT_EQ(t.slotOf(music, first), -1);
    // Past the direction lock the move stays in time even when the cursor leaves the row.
    const QPoint from = at(second, 10);
    QTest::mousePress(area(), Qt::LeftButton, {}, from);
    moveHeld(from);
    moveHeld(from + QPoint(60, 0));
    moveHeld(from + QPoint(60, rh));
    QTest::mouseRelease(area(), Qt::LeftButton, {}, from + QPoint(60, rh));
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveVertical), 1);
    EXPECT_EQ(probe.last(Msg_EventEdit_MoveHorizontal)->record.Move_AddMS, 60 * 25);
}

TEST_F(EditorDrag, InputDeliveredDuringTheCommitFindsTheEngineIdle)
{
    t.object(music, first)->setSelected(true);
    t.object(music, second)->setSelected(true);
    int nested = 0;
    probe.onMsg = [&](int32_t msg, MsgParametersClass &) {
        if (msg != Msg_EventEdit_MoveHorizontal || nested++ > 0)
            return;
        // As DoEvents would: the check timer finds the button up, and a release arrives again.
        t.bed.ui.pointerState->heldDown = false;
        t.editor->Mouse()->CheckMouseStatus();
        QTest::mouseRelease(area(), Qt::LeftButton, {}, at(first, 60));
    };
    drag(at(first, 40), at(first, 60));
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveHorizontal), 2);
    EXPECT_EQ(probe.count(Msg_EventEdit_MoveDone), 1);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, first), 1500);
    EXPECT_DOUBLE_EQ(t.project->util_GetEvent_TimePos(music, second), 8500);
    EXPECT_FALSE(t.editor->Mouse()->MoveArmed());
    EXPECT_EQ(t.picture(music, first)->box.left(), 1500 / 25);
}

TEST_F(EditorDrag, TheHoverEndsWhenTheCursorLeavesThePictureOrMovesToTheNext)
{
    EditorMouse &mouse = *t.editor->Mouse();
    hover(at(first, 40));
    EXPECT_EQ(mouse.HoverEventObjID(), static_cast<int32_t>(t.object(music, first)->ClassID()));
    hover(at(second, 10));
    EXPECT_EQ(mouse.HoverEventObjID(), static_cast<int32_t>(t.object(music, second)->ClassID()));
    // Inside the rectangle, bounds included, the hover stays.
    t.bed.ui.pointerState->cursor = area()->mapToGlobal(at(second, 0, 0));
    mouse.CheckMouseInsideArea();
    EXPECT_TRUE(mouse.CheckMouseInsideArea_Timer()->isActive());
    t.bed.ui.pointerState->cursor = area()->mapToGlobal(at(second, -1, 0));
    mouse.CheckMouseInsideArea();
    EXPECT_EQ(mouse.HoverEventObjID(), -1);
    EXPECT_FALSE(mouse.CheckMouseInsideArea_Timer()->isActive());
}

} // namespace
