// The editor's commands on a real project: the event menu (through a real right click), the close
// button, the toolbar, the seek click on the empty rows area, files dropped on the rows area and the
// mark menu. Each change of events records one undo entry and goes out on the bus.
#include "EditorTestBed.h"
#include "TestShots.h"

#include "BusProbe.h"
#include "CoolToolBar.h"
#include "TimeRuler.h"
#include "project/MarkList_Class.h"
#include "project/Undo_Class.h"

#include "audio_fixtures.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <QTest>

#include <gtest/gtest.h>

using editor_testing::EditorTestBed;
using testing_core::BusProbe;

namespace {

// The tests drive a whole editor in a test bed and judge it from two sides: the probe counts the
// messages on the project's bus, and t gives the state of the project, its events and the faked
// boxes, menus and dialogs. Both gather over a whole test, so a test either expects running totals
// or notes a count before the step it checks.
class EditorEventCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // IDs are read once here. They go stale when a channel is deleted, so a test that removes
        // channels asks t.channel again.
        music = t.channel(0);
        voice = t.channel(1);
    }
    // The point is in the rows area's own coordinates, which the simulated mouse takes as they
    // are. The event must already have a picture there.
    QPoint centre(double channel, int32_t id) const { return t.picture(channel, id)->box.center(); }
    // Moves the play cursor by sending the position message itself, so no playback has to run.
    void playAt(double ms)
    {
        MsgParametersClass p;
        p.Player_TimePos = ms;
        t.send(Msg_Player_TimePos, p);
    }
    void menu(double channel, int32_t id, QStringList path)
    {
        // The answer is queued before the click, because the faked menu takes it while the click
        // is still being handled. The path names the item level by level, such as Gain, then 6 dB.
        t.bed.ui.popupMenus->answers.push_back(std::move(path));
        QTest::mouseMove(t.editor->mainPic(), centre(channel, id)); // the menu acts on the hovered event
        QTest::mouseClick(t.editor->mainPic(), Qt::RightButton, {}, centre(channel, id));
    }

    EditorTestBed t;
    // Declared after t because it is built from t's project; in the other order it would read a
    // member not yet constructed.
    BusProbe probe{*t.project->MsgSender(), 1000};
    double music = 0, voice = 0;
};

// Two rounds with the same three events selected. The first opens the menu on the unselected
// fourth event and expects one deletion; the second opens it on one of the selected events and
// expects a message for each of the three.
TEST_F(EditorEventCommands, TheMenuOfAnUnselectedEventActsOnItAloneAndOfASelectedOneOnTheSelection)
{
    std::vector<int32_t> ids;
    // Starts are 0, 3000, 6000 and 9000 ms with a length of 2000, so no two events overlap. The
    // first two lie on music, the others on voice.
    for (int i = 0; i < 4; ++i)
        ids.push_back(t.addEvent(i < 2 ? music : voice, i * 3000, 2000));
    for (int i = 1; i < 4; ++i)
        t.object(i < 2 ? music : voice, ids[i])->setSelected(true);
    menu(music, ids[0], {QStringLiteral("Delete")});
    EXPECT_EQ(probe.count(Msg_DeleteEvent), 1);
    // A slot of -1 means the channel no longer holds the event.
    EXPECT_EQ(t.slotOf(music, ids[0]), -1);
    EXPECT_EQ(t.editor->CountSelectedEvents(), 0) << "the click made it the only selected event";

    // The first menu click cleared the selection, so it has to be made again before the second
    // round.
    for (int i = 1; i < 4; ++i)
        t.object(i < 2 ? music : voice, ids[i])->setSelected(true);
    menu(music, ids[1], {QStringLiteral("Gain"), QStringLiteral("6 dB")});
    const auto gains = probe.all(Msg_EventEdit_SetGain);
    ASSERT_EQ(gains.size(), 3u);
    // A choice of 6 dB is sent as a factor, 2 to the power 6/6, which is 2.0.
    for (const auto *g : gains)
        EXPECT_DOUBLE_EQ(g->record.newValue, 2.0);
    // One entry for the deletion and one for the gain: the three gain messages share a single undo
    // step.
    EXPECT_EQ(probe.count(Msg_Undo_Added), 2);
    EXPECT_EQ(t.project->Undo()->CurUndo_Title(), QStringLiteral("Undo set event gain"));
}

// A fade in is set to the distance from the event's start to the play cursor. The event runs from
// 1000 to 3000 ms and both ends count as inside: 1000 gives 0 and 3000 gives 2000, while 999 and
// 3001 bring up the message and change nothing.
TEST_F(EditorEventCommands, FadesNeedThePlayCursorInsideTheEvent)
{
    const int32_t id = t.addEvent(music, 1000, 2000);
    // play position, expected value (-1: the message)
    const std::vector<std::pair<double, double>> cases = {{1000, 0}, {3000, 2000}, {3001, -1}, {999, -1}};
    for (const auto &[playMs, value] : cases) {
        playAt(playMs);
        // Boxes and messages pile up over the cases, so each case compares with the counts taken
        // just before its own click.
        const size_t boxes = t.bed.ui.messageBoxes->shown.size();
        const int before = probe.count(Msg_EventEdit_SetFadeIn);
        menu(music, id, {QStringLiteral("Fade in"), QStringLiteral("Set")});
        if (value < 0) {
            // This check must stop the test on failure, since the next line reads the last box of
            // the list.
            ASSERT_EQ(t.bed.ui.messageBoxes->shown.size(), boxes + 1) << playMs;
            EXPECT_EQ(t.bed.ui.messageBoxes->shown.back().text,
                      QStringLiteral("Move the playback cursor inside the event to set the Fade effect"));
            EXPECT_EQ(probe.count(Msg_EventEdit_SetFadeIn), before);
        } else {
            ASSERT_EQ(probe.count(Msg_EventEdit_SetFadeIn), before + 1) << playMs;
            EXPECT_EQ(probe.last(Msg_EventEdit_SetFadeIn)->record.newValue, value);
        }
    }
    // The last case left the play position at 999, outside the event. Removing a fade works all
    // the same, as it needs no cursor.
    const int undos = probe.count(Msg_Undo_Added);
    menu(music, id, {QStringLiteral("Fade out"), QStringLiteral("Remove")});
    EXPECT_EQ(probe.count(Msg_Undo_Added), undos + 1);
    // Removal goes out as a fade message with the lowest 32-bit integer as its value. Zero could
    // not serve, since it is a real fade length in the first case above.
    EXPECT_EQ(probe.last(Msg_EventEdit_SetFadeOut)->record.newValue, -2147483648.0);
}

// Unlike the menu, the close button ignores the selection: the selected event on the other channel
// stays, and only the event whose button was pressed goes.
TEST_F(EditorEventCommands, CloseButtonDeletesItsEventUnderAChannelUndoEntry)
{
    const int32_t closed = t.addEvent(music, 0, 4000);
    const int32_t other = t.addEvent(voice, 0, 4000);
    t.object(voice, other)->setSelected(true);
    // The message goes straight to the editor's handler, with the object's ClassID as the sender
    // that tells which event is meant. The dereferenced unique_ptr gives a parameter object that
    // can be modified and lives until the call returns.
    t.editor->EventObj_MsgHandler_MsgReceived(static_cast<int32_t>(t.object(music, closed)->ClassID()),
                                              Msg_EvEdPriv_CloseButton, *std::make_unique<MsgParametersClass>());
    EXPECT_EQ(t.slotOf(music, closed), -1);
    EXPECT_NE(t.slotOf(voice, other), -1);
    EXPECT_EQ(t.project->Undo()->CurUndo_Title(), QStringLiteral("Undo delete event"));
    // Undo has to bring the event back under its old ID, as the lookup below uses the same one.
    t.project->Undo()->Undo();
    EXPECT_NE(t.slotOf(music, closed), -1);
}

// Without channels the toolbar stays silent, while pasting through the public method tells the
// user to add a channel first.
TEST_F(EditorEventCommands, ToolbarNeedsAChannelWhileTheEditMenuEntriesDoNot)
{
    const int32_t id = t.addEvent(music, 1000, 4000);
    t.object(music, id)->setSelected(true);
    playAt(3000);
    ASSERT_TRUE(t.editor->CoolToolBar1());
    EXPECT_EQ(t.editor->CoolToolBar1()->geometry(), QRect(1, 1, 23, 398)) << "the column left of the rows";
    // Lets pending layout and paint events run, so that the saved picture shows the finished
    // toolbar.
    QApplication::processEvents();
    testshots::save(t.editor.get(), QStringLiteral("editor_toolbar"));
    // The split has a valid place: the cursor at 3000 ms lies inside the selected event, which
    // runs from 1000 to 5000.
    t.editor->CoolToolBar1_ButtonClicked(4);
    EXPECT_EQ(probe.count(Msg_EventEdit_Split), 1);
    t.editor->CoolToolBar1_ButtonClicked(2);
    EXPECT_EQ(probe.count(Msg_ClipboardChanged), 1);

    // Index 0 is looked up anew in each round, because after a deletion the next channel moves to
    // the front. The loop ends when the project has none left.
    while (t.project->Chn_GetChannelClass_TotalN() > 0) {
        MsgParametersClass p;
        p.wChannelClassID = t.channel(0);
        t.send(Msg_DeleteChannel, p);
    }
    const size_t boxes = t.bed.ui.messageBoxes->shown.size();
    t.editor->CoolToolBar1_ButtonClicked(3);
    EXPECT_EQ(t.bed.ui.messageBoxes->shown.size(), boxes) << "the toolbar does nothing";
    t.editor->pub_PasteEvents();
    ASSERT_EQ(t.bed.ui.messageBoxes->shown.size(), boxes + 1);
    EXPECT_EQ(t.bed.ui.messageBoxes->shown.back().text, QStringLiteral("Please add a channel to paste the events"));
}

TEST_F(EditorEventCommands, ClickOnTheEmptyRowsAreaSeeksWhileStopped)
{
    QTest::mouseClick(t.editor->mainPic(), Qt::LeftButton, {}, QPoint(40, 200));
    ASSERT_EQ(probe.count(Msg_Player_Seek), 1);
    EXPECT_EQ(probe.last(Msg_Player_Seek)->record.Player_Seek_TimePosMS, 1000);
    // The seek is absolute: the position is set and the relative part stays at NoneValue.
    EXPECT_EQ(probe.last(Msg_Player_Seek)->record.Player_Seek_AddTimeMS, NoneValue);
    QTest::mouseClick(t.editor->mainPic(), Qt::RightButton, {}, QPoint(40, 200));
    // The total is still 1, so the right click sent no seek of its own.
    EXPECT_EQ(probe.count(Msg_Player_Seek), 1);
}

TEST_F(EditorEventCommands, ADroppedFileIsCheckedThenProposedAtTheDropPoint)
{
    QTemporaryDir dir;
    // The space in the name has to survive the way through the URL, as the dialog's path is
    // compared with this string below.
    const QString wav = dir.filePath(QStringLiteral("drop me.wav"));
    ASSERT_TRUE(testing_fixtures::writeWav(wav.toStdString(), testing_fixtures::tone(44100, 1, 0.5, 440)));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not audio\n");
    // Closing writes the buffered text to disk, so the editor finds the content when it checks the
    // file.
    notes.close();
    // Both events only point to the local data. That works because sendEvent returns after the
    // event has been handled; posted events would outlive it.
    auto drop = [&](const QList<QUrl> &urls, QPoint at) {
        QMimeData data;
        data.setUrls(urls);
        // As a file manager's drag ends: it enters the rows area, then drops there.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.editor->mainPic(), &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.editor->mainPic(), &event);
    };
    // These are references, so they show what later drops add.
    const auto &boxes = t.bed.ui.messageBoxes->shown;
    const auto &dialogs = t.bed.ui.dialogs->addAudioFiles;

    // A text file first: the warning, no seek, no dialog (the wave after it is not looked at).
    drop({QUrl::fromLocalFile(text), QUrl::fromLocalFile(wav)}, {40, 200});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Invalid audio file"));
    EXPECT_EQ(boxes[0].icon, corvanta::MsgIcon::Exclamation);
    EXPECT_EQ(probe.count(Msg_Player_Seek), 0);
    EXPECT_TRUE(dialogs.empty());

    // Of three files the first is used: the play position moves to the drop point (40 px at 25 ms per
    // pixel from view start 0) and the add-file dialog opens for the file.
    drop({QUrl::fromLocalFile(wav), QUrl::fromLocalFile(text), QUrl::fromLocalFile(text)}, {40, 200});
    EXPECT_EQ(boxes.size(), 1u);
    ASSERT_EQ(probe.count(Msg_Player_Seek), 1);
    EXPECT_EQ(probe.last(Msg_Player_Seek)->record.Player_Seek_TimePosMS, 1000);
    EXPECT_EQ(probe.last(Msg_Player_Seek)->record.Player_Seek_AddTimeMS, NoneValue);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->filePath, wav);
    EXPECT_EQ(dialogs[0]->showCalls, 1);

    // Links to other machines are no files: nothing at all.
    drop({QUrl(QStringLiteral("https://example.org/take.wav"))}, {40, 200});
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(probe.count(Msg_Player_Seek), 1);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(t.editor->mainPic()->acceptDrops());
}

// The menu handler is called directly with the item and the mark's ID. The input box answers come
// from a queue filled before each rename.
TEST_F(EditorEventCommands, MarkMenuRenamesOnlyWithAnAnswerAndDeletesWithoutAsking)
{
    MsgParametersClass add;
    add.Mark_TimePos = 2000;
    add.Mark_Title = QStringLiteral("Verse");
    t.send(Msg_AddMark, add);
    int32_t markID = 0;
    double timePos = 0;
    QString title;
    ASSERT_TRUE(t.project->MarkList()->GetMark_by_Index(0, markID, timePos, title));
    // The time is read back instead of assuming 2000, so the later comparison asks only that a
    // rename leaves the stored time alone.
    const double markMs = timePos;

    // A null string stands for an input box closed without an answer; no update may go out.
    t.bed.ui.inputBoxes->answers.push_back(QString());
    t.editor->mnuMarksProperties_Click(TimeRuler::MenuChangeTitle, markID);
    EXPECT_EQ(probe.count(Msg_UpdateMark), 0);
    t.bed.ui.inputBoxes->answers.push_back(QStringLiteral("Chorus"));
    t.editor->mnuMarksProperties_Click(TimeRuler::MenuChangeTitle, markID);
    ASSERT_EQ(probe.count(Msg_UpdateMark), 1);
    ASSERT_TRUE(t.project->MarkList()->GetMark_by_ID(markID, timePos, title));
    EXPECT_EQ(title, QStringLiteral("Chorus"));
    EXPECT_EQ(timePos, markMs);
    // No answer is queued here, since deleting asks for nothing.
    t.editor->mnuMarksProperties_Click(TimeRuler::MenuDelete, markID);
    EXPECT_FALSE(t.project->MarkList()->GetMark_by_ID(markID, timePos, title));
    // The same ID once more, now unknown to the list: the total of delete messages has to stay at
    // 1.
    t.editor->mnuMarksProperties_Click(TimeRuler::MenuDelete, markID);
    EXPECT_EQ(probe.count(Msg_DeleteMark), 1) << "a mark gone does nothing";
}

} // namespace
