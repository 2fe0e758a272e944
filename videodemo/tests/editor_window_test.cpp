// The script editor on the fake video with scripted dialogs: rows, the event commands, undo and redo,
// the fields with the delayed time edit, and the file commands with their questions.
#include "WindowRig.h"

#include "model/TimeText.h"
#include "windows/EditorRows.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace plivet;

namespace {

constexpr std::int16_t P = EventKind_PauseVideo, R = EventKind_ResumeVideo, B = EventKind_Bookmark,
                       T = EventKind_Text, S = EventKind_SkipSeconds, TB = EventKind_TextButton;

// Comparing the whole list checks the number of rows, their order and their texts at once.
QStringList rows(frmEdit &editor)
{
    QStringList texts;
    for (int row = 0; row < editor.list()->count(); ++row)
        texts << editor.list()->item(row)->text();
    return texts;
}

// Rows change places when events are added, moved or sorted, but an event keeps its ID. Tests
// therefore take the IDs before a command and use them to find the events afterwards.
std::int32_t rowID(frmEdit &editor, int row)
{
    return editor.list()->item(row)->data(Qt::UserRole).toInt();
}

// An editor in editor mode holding the given events (loaded from a file, so undo starts empty).
struct EditorRig : WindowRig {
    // Without events no script is loaded, and the editor keeps the sample rows it starts with.
    explicit EditorRig(const std::vector<ScriptEvent> &events = {}, const QString &videoName = "demo.wmv")
    {
        EXPECT_TRUE(start({"-edit"}));
        if (!events.empty()) {
            EXPECT_TRUE(editor().loadScript(writeScript("start.videodemo", events, videoName), false));
        }
    }
    // Looks the event up again on each call, so it stays right after a sort or an undo. The ID
    // must exist, since a failed search gives -1, which is no index.
    const ScriptEventRecord &event(std::int32_t id)
    {
        return app->script().at(app->script().Events_FindByID(id));
    }
};

TEST(EditorRows, RowTextTable)
{
    struct Case {
        std::int16_t kind;
        double time;
        double value;
        QString text;
        QString row;
    };
    // A negative time shows as dashes, a pause of -1 shows no length, and a line break in the text
    // becomes a dash between spaces. Seconds are rounded to tenths: 61.25 shows as 01:01.3.
    for (const Case &c : {Case{P, 5, 5, "", "<00:05.0>Pause video [5]"}, Case{P, 10, -1, "", "<00:10.0>Pause video"},
                          Case{R, -1, 0, "", "<--:--.->Resume video"},
                          Case{T, 12, 4, "First line\r\nsecond line", "<00:12.0>Text [4]: First line - second line"},
                          Case{T, -1, 4, "a\r\nb", "<--:--.->Text [4]: a - b"}, Case{S, 3, 0.05, "", "<00:03.0>Skip seconds [.05]"},
                          Case{S, 3, 2.5, "", "<00:03.0>Skip seconds [2.5]"}, Case{TB, 61.25, 0, "Go", "<01:01.3>Text [button]: Go"}}) {
        ScriptEventRecord event;
        event.Kind = c.kind;
        event.Time = c.time;
        event.Payload.Value = c.value;
        event.Payload.Text = c.text;
        EXPECT_EQ(eventRowText(event), c.row);
    }
    // A bookmark's row takes its text from BookmarkName, not from the payload.
    ScriptEventRecord bookmark;
    bookmark.Kind = B;
    bookmark.BookmarkName = "Chapter";
    EXPECT_EQ(eventRowText(bookmark), "<00:00.0>Bookmark: Chapter");
    // Row values drop the zero before the decimal point and are rounded, so the binary remainder
    // of 0.1 + 0.2 does not show.
    EXPECT_EQ(formatRowValue(-0.5), "-.5");
    EXPECT_EQ(formatRowValue(0.1 + 0.2), ".3");
}

TEST(EditorEvents, StartsWithTheSampleRows)
{
    EditorRig rig;
    EXPECT_EQ(rows(rig.editor()), QStringList({"<00:00.0>Pause video [5]", "<00:05.0>Pause video [5]", "<00:10.0>Pause video",
                                               "<--:--.->Text [5]: ", "<--:--.->Resume video"}));
    // The sample rows do not count as an edit: there is nothing to undo and no reason to ask about
    // saving.
    EXPECT_FALSE(rig.editor().undoStacks().canUndo());
    EXPECT_FALSE(rig.editor().isModified());
}

// Where an added event goes and the time it takes from its neighbours.
TEST(EditorEvents, AddTakesItsTimeFromItsNeighbours)
{
    struct Case {
        const char *name;
        std::vector<ScriptEvent> events;
        int currentRow; // -1: none
        int newRow;
        double time;
    };
    // Between two timed events the new one takes the middle, (10 + 20) / 2 = 15. After a timed
    // last event it comes 5 s later, 7.5 + 5 = 12.5. If the event before or after it is relative,
    // it becomes relative too, with time -1.
    const std::vector<Case> cases = {
        {"no current row: first, at 0", {{T, 10, 1}, {T, 20, 1}}, -1, 0, 0},
        {"after a last event at 7.5", {{T, 2, 1}, {T, 7.5, 1}}, 1, 2, 12.5},
        {"after a relative last event", {{T, 2, 1}, {T, -1, 1}}, 1, 2, -1},
        {"between 10 and 20", {{T, 10, 1}, {T, 20, 1}}, 0, 1, 15},
        {"between 10 and a relative event", {{T, 10, 1}, {T, -1, 1}}, 0, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig(c.events);
        frmEdit &editor = rig.editor();
        if (c.currentRow >= 0)
            editor.clickEvent(rowID(editor, c.currentRow));
        // Taken before the add, to show that the current row stays on the same event and does not
        // move to the new one.
        const std::int32_t current = c.currentRow >= 0 ? rowID(editor, c.currentRow) : NoLinkID;
        editor.addEvent(frmEdit::AddText);
        ASSERT_EQ(editor.list()->count(), int(c.events.size()) + 1);
        EXPECT_EQ(rig.event(rowID(editor, c.newRow)).Time, c.time);
        EXPECT_EQ(editor.list()->item(c.newRow)->isSelected(), false);
        if (c.currentRow >= 0) {
            EXPECT_EQ(rowID(editor, editor.list()->currentRow()), current);
        }
    }
}

TEST(EditorEvents, AddWritesEachKindsFields)
{
    struct Case {
        int index;
        QString row;
    };
    for (const Case &c : {Case{frmEdit::AddText, "<00:00.0>Text [5]: Text"}, Case{frmEdit::AddPause, "<00:00.0>Pause video"},
                          Case{frmEdit::AddResume, "<00:00.0>Resume video"},
                          Case{frmEdit::AddSkip, "<00:00.0>Skip seconds [2]"},
                          Case{frmEdit::AddTextButton, "<00:00.0>Text [button]: Text"},
                          Case{frmEdit::AddBookmark, "<00:00.0>Bookmark: Bookmark"}}) {
        // The only event is deleted first, so each kind is added to an empty list and gets time 0.
        EditorRig rig({{T, 5, 1, "x"}});
        // A deleted event's values do not come back in the new one.
        rig.editor().selectEvents({rowID(rig.editor(), 0)});
        rig.editor().deleteEvents();
        rig.editor().addEvent(c.index);
        EXPECT_EQ(rows(rig.editor()), QStringList{c.row});
        // A bookmark's row shows neither value nor text, so leftovers of the deleted event, value
        // 1 and text x, would only be seen in the record itself.
        if (c.index == frmEdit::AddBookmark) {
            EXPECT_EQ(rig.event(rowID(rig.editor(), 0)).Payload.Value, 0.0);
            EXPECT_EQ(rig.event(rowID(rig.editor(), 0)).Payload.Text, "");
        }
    }
}

TEST(EditorEvents, MoveDeleteSwitchAndShiftTheSelectedEvents)
{
    EditorRig rig({{T, 1, 1, "a"}, {T, 2, 1, "b"}, {TB, 3, 1, "c"}, {T, -1, 1, "d"}});
    frmEdit &editor = rig.editor();
    // The rows change places from here on, so the events are followed by their IDs.
    const std::int32_t a = rowID(editor, 0), c = rowID(editor, 2), d = rowID(editor, 3);

    // Up with the first event among the selected moves nothing, yet takes a snapshot.
    editor.selectEvents({a, c});
    // The argument is the direction, false for up. Event a in the first row blocks the move for
    // the whole selection, so c stays in place as well.
    editor.moveEvents(false);
    EXPECT_EQ(rowID(editor, 0), a);
    EXPECT_EQ(rowID(editor, 2), c);
    EXPECT_EQ(editor.undoStacks().undoDepth(), 1u);
    // Down moves both; the selection follows the events; the moved times are fixed between neighbours.
    editor.moveEvents(true);
    // The order is now b, a, d, c: each selected event has changed places with the one below it.
    EXPECT_EQ(rowID(editor, 1), a);
    EXPECT_EQ(rowID(editor, 3), c);
    EXPECT_TRUE(editor.list()->item(1)->isSelected());
    EXPECT_TRUE(editor.list()->item(3)->isSelected());
    EXPECT_FALSE(editor.list()->item(0)->isSelected());

    // Acts on the selection, still a and c, and turns each kind into the other: the text becomes a
    // button and the button a text.
    editor.switchTextMode();
    EXPECT_EQ(rig.event(a).Kind, TB);
    EXPECT_EQ(rig.event(c).Kind, T);

    // Shifting: a relative event becomes timed at amount - 1 and is sorted in; below 0 gives 0.
    editor.selectEvents({d});
    // The argument false adds the amount and true takes it off. The relative event starts from its
    // stored -1, so 5 gives 4; taking off 20 would give -16, which is held at 0 and sorts the
    // event to the front.
    editor.text4()->setText("5");
    editor.shiftSelectedTimes(false);
    EXPECT_EQ(rig.event(d).Time, 4);
    editor.text4()->setText("20");
    editor.shiftSelectedTimes(true);
    EXPECT_EQ(rig.event(d).Time, 0);
    EXPECT_EQ(rowID(editor, 0), d);

    // Delete with nothing selected takes no snapshot; with a selection it removes the events.
    editor.clearSelection();
    // Compared with the depth after the command, because the earlier commands have already left
    // snapshots.
    const std::size_t depth = editor.undoStacks().undoDepth();
    editor.deleteEvents();
    EXPECT_EQ(editor.undoStacks().undoDepth(), depth);
    EXPECT_EQ(editor.list()->count(), 4);
    editor.selectEvents({a, d});
    // Inverting the selection of a and d selects b and c, so the delete leaves two events and c
    // can no longer be found.
    editor.invertSelection();
    EXPECT_FALSE(editor.list()->item(0)->isSelected());
    editor.deleteEvents();
    EXPECT_EQ(editor.list()->count(), 2);
    EXPECT_EQ(rig.app->script().Events_FindByID(c), -1);
    EXPECT_TRUE(editor.list()->selectedItems().isEmpty());
}

// The selection records: one per ID, found by the first used record; freeing them all deselects every
// event and the freed records are taken again before the array grows; a snapshot keeps the used ones.
TEST(EditorUndo, ListItemsKeepOneRecordPerEventAndReuseFreedOnes)
{
    ListItemArray items;
    const int first = items.NewListItem(7);
    items.NewListItem(9);
    // Event 7 has a selected record, 9 has one that is not selected, and 8 has none: the three
    // cases a search or a selection test can meet.
    items[first].Selected = true;
    EXPECT_EQ(items.FindListItem(7), first);
    EXPECT_EQ(items.FindListItem(8), -1);
    EXPECT_TRUE(items.isSelected(7));
    EXPECT_FALSE(items.isSelected(9));

    items.FreeAll();
    EXPECT_FALSE(items.isSelected(7));
    EXPECT_EQ(items.FindListItem(9), -1);
    // The new record for 9 takes index 0, which belonged to 7 before. The array still has two
    // records, of which one is in use.
    EXPECT_EQ(items.NewListItem(9), 0);
    EXPECT_EQ(items.records().size(), 2u);
    EXPECT_TRUE(items.usedRecords().size() == 1 && items.usedRecords()[0].ID == 9);
}

TEST(EditorUndo, UndoAndRedoRestoreEventsAndSelection)
{
    EditorRig rig({{T, 1, 1, "a"}, {T, 2, 1, "b"}});
    frmEdit &editor = rig.editor();
    const std::int32_t a = rowID(editor, 0), b = rowID(editor, 1);
    // The selection and the current row are set to different events on purpose: b is selected
    // while a is current. The add goes after a, into row 1, and undo has to bring back the
    // selection of b.
    editor.selectEvents({b});
    editor.clickEvent(a);
    const QStringList before = rows(editor);

    editor.addEvent(frmEdit::AddBookmark);
    const std::int32_t added = rowID(editor, 1);
    // Changes the selection after the snapshot was taken, so that undo has something to restore.
    editor.selectEvents({a});
    editor.undo();
    EXPECT_EQ(rows(editor), before);
    EXPECT_TRUE(editor.list()->item(1)->isSelected()); // b, as when the snapshot was taken
    EXPECT_FALSE(editor.list()->item(0)->isSelected());
    // Redo brings back the same event with its old ID instead of making a new one.
    editor.redo();
    EXPECT_EQ(rowID(editor, 1), added);
    editor.addEvent(frmEdit::AddText);
    EXPECT_GT(rowID(editor, 1), added); // IDs are never handed out twice
    EXPECT_TRUE(editor.isModified());
}

TEST(EditorUndo, OneSnapshotPerTypingBurstOnOneEvent)
{
    EditorRig rig({{T, 1, 1, "a"}, {T, 2, 1, "b"}});
    frmEdit &editor = rig.editor();
    const std::int32_t a = rowID(editor, 0), b = rowID(editor, 1);
    editor.clickEvent(a);
    // Each call changes the text as a keystroke would. Three changes to one event make a single
    // undo step, while the event and its row follow every change.
    for (const char *text : {"aX", "aXY", "aXYZ"})
        editor.text1()->setPlainText(text);
    EXPECT_EQ(editor.undoStacks().undoDepth(), 1u);
    EXPECT_EQ(rig.event(a).Payload.Text, "aXYZ");
    EXPECT_EQ(editor.list()->item(0)->text(), "<00:01.0>Text [1]: aXYZ");
    // Another event starts a new burst. Changes to its value and its text share one snapshot, so
    // a, b and a again make three.
    editor.clickEvent(b);
    editor.text2()->setText("7");
    editor.text1()->setPlainText("line one\nline two");
    // The text box uses a plain newline, while the event stores a carriage return and a line feed.
    EXPECT_EQ(rig.event(b).Payload.Text, "line one\r\nline two");
    editor.clickEvent(a);
    editor.text1()->setPlainText("again");
    EXPECT_EQ(editor.undoStacks().undoDepth(), 3u);

    // The first undo takes back "again", the second both changes to b. The first burst on a stays.
    editor.undo();
    editor.undo();
    EXPECT_EQ(rig.event(a).Payload.Text, "aXYZ");
    EXPECT_EQ(rig.event(b).Payload.Text, "b");
    EXPECT_EQ(rig.event(b).Payload.Value, 1);
}

TEST(EditorUndo, StacksAreBoundedAndOpenAndNewEmptyThem)
{
    EditorRig rig({{T, 1, 1, "a"}});
    frmEdit &editor = rig.editor();
    for (int i = 0; i < 150; ++i)
        editor.addEvent(frmEdit::AddResume);
    EXPECT_EQ(editor.list()->count(), 151);
    EXPECT_EQ(editor.undoStacks().undoDepth(), UndoStacks::MaxDepth);
    // More undos than there are snapshots: the last 50 find an empty stack and change nothing.
    for (int i = 0; i < 150; ++i)
        editor.undo();
    // The oldest 50 edits fell off the bottom: 100 undos reached back to the 51st state.
    EXPECT_EQ(editor.list()->count(), 51);
    EXPECT_EQ(editor.undoStacks().redoDepth(), UndoStacks::MaxDepth);
    for (int i = 0; i < 150; ++i)
        editor.redo();
    EXPECT_EQ(editor.list()->count(), 151);

    // Opening a script empties both: Undo cannot bring the other script back under the new name.
    editor.undo();
    // The script is modified, so opening another one asks first. Without a scripted answer the
    // prompt would return Cancel and the open would not go ahead.
    rig.prompts->saveAnswers.push_back(PlivetPrompts::SaveAnswer::Discard);
    const QString other = rig.writeScript("other.videodemo", {{T, 3, 1, "other"}});
    rig.dialogs->script.push_back({other, 1});
    editor.Command14_Click(frmEdit::FileOpen);
    EXPECT_EQ(editor.CurFile, other);
    EXPECT_FALSE(editor.undoStacks().canUndo());
    EXPECT_FALSE(editor.undoStacks().canRedo());
    editor.undo();
    EXPECT_EQ(rows(editor), QStringList{"<00:03.0>Text [1]: other"});

    editor.addEvent(frmEdit::AddText);
    // This question needs an answer of its own, since each question uses up one from the queue.
    rig.prompts->saveAnswers.push_back(PlivetPrompts::SaveAnswer::Discard);
    editor.Command14_Click(frmEdit::FileNew);
    EXPECT_FALSE(editor.undoStacks().canUndo());
    EXPECT_EQ(editor.list()->count(), 0);
    EXPECT_EQ(editor.windowTitle(), "Editor");
}

TEST(EditorFields, TimeIsAppliedAfterTheTypingPauseAndSorted)
{
    EditorRig rig({{T, 10, 1, "a"}, {T, 20, 1, "b"}, {T, 70, 1, "c"}});
    frmEdit &editor = rig.editor();
    const std::int32_t a = rowID(editor, 0), b = rowID(editor, 1);
    editor.clickEvent(a);
    // Typed in steps, as a user would. Were each step applied, the half-typed 1 would already have
    // changed the event's time.
    editor.text3()->setText("1");
    editor.text3()->setText("1:0");
    editor.text3()->setText("1:05");
    EXPECT_TRUE(editor.timeEditTimer().isActive());
    EXPECT_EQ(editor.timeEditTimer().interval(), 1500);
    EXPECT_EQ(rig.event(a).Time, 10); // not yet
    editor.applyPendingTime();        // the timer's timeout
    // 1:05 is 65 s, which lies between 20 and 70, so the event moves to the second row.
    EXPECT_EQ(rig.event(a).Time, 65);
    EXPECT_EQ(rowID(editor, 1), a);
    EXPECT_EQ(editor.undoStacks().undoDepth(), 1u);

    // A click on another row applies a pending edit at once, to the event it was typed for.
    editor.text3()->setText("-3");
    // The typed -3 is stored as -1, the one value for a relative time. It must reach a and not b,
    // although b is the row clicked.
    editor.clickEvent(b);
    EXPECT_FALSE(editor.timeEditTimer().isActive());
    EXPECT_EQ(rig.event(a).Time, -1);
    EXPECT_EQ(rig.event(b).Time, 20);

    // Steps beside the time box: Shift makes 5 s.
    editor.clickEvent(b);
    // The key state is read through a replaceable function, so the test needs no real keyboard.
    editor.IsShiftDown = [] { return true; };
    // The argument false steps up, here from 20 to 25. The step only fills the time box, and the
    // event changes when the pending time is applied, as with typing.
    editor.stepTime(false);
    EXPECT_EQ(editor.text3()->text(), "00:25.0");
    editor.applyPendingTime();
    EXPECT_EQ(rig.event(b).Time, 25);
}

TEST(EditorFields, ValueBoxClampsByKind)
{
    struct Case {
        std::int16_t kind;
        QString typed;
        double value;
    };
    // A negative pause becomes -1, a skip is at least 0.05 and a text of -1 becomes 1. Input
    // without a number reads as 0 and stays 0 for a text. Blanks before the number and letters
    // after it are ignored.
    for (const Case &c : {Case{P, "-2", -1}, Case{P, "3.5", 3.5}, Case{S, "0.01", 0.05}, Case{T, "-1", 1}, Case{T, "abc", 0},
                          Case{T, " 2.5 s", 2.5}}) {
        EditorRig rig({{c.kind, 1, 4, "x"}});
        rig.editor().clickEvent(rowID(rig.editor(), 0));
        rig.editor().text2()->setText(c.typed);
        EXPECT_EQ(rig.event(rowID(rig.editor(), 0)).Payload.Value, c.value) << c.typed.toStdString();
    }
    EditorRig rig({{T, 1, 2.5, "x"}});
    rig.editor().clickEvent(rowID(rig.editor(), 0));
    // Without Shift a step is 1, and it reaches the event at once, unlike a step of the time.
    rig.editor().IsShiftDown = [] { return false; };
    rig.editor().stepValue(false);
    EXPECT_EQ(rig.editor().text2()->text(), "3.5");
    EXPECT_EQ(rig.event(rowID(rig.editor(), 0)).Payload.Value, 3.5);
}

TEST(EditorFiles, SaveAsAppendsTheExtensionAndAsksBeforeReplacing)
{
    EditorRig rig({{T, 1, 1, "a"}, {B, 2, 0, ""}});
    frmEdit &editor = rig.editor();
    editor.addEvent(frmEdit::AddText);
    // "Save" on a script read from a file saves in place; a new script's "Save" is "Save as...".
    rig.prompts->saveAnswers.push_back(PlivetPrompts::SaveAnswer::Discard);
    editor.Command14_Click(frmEdit::FileNew);
    editor.addEvent(frmEdit::AddSkip);
    // The scripted dialog answer is a name without extension and the filter number 1, with which
    // the editor adds the extension itself.
    rig.dialogs->script.push_back({rig.path("demo"), 1});
    editor.Command14_Click(frmEdit::FileSave);
    const QString saved = rig.path("demo.videodemo");
    EXPECT_EQ(editor.CurFile, saved);
    EXPECT_EQ(editor.windowTitle(), "Editor - " + saved);
    EXPECT_FALSE(editor.isModified());
    ScriptDocument readBack;
    ASSERT_TRUE(Module1_VideoDemo_Load(saved, readBack).ok);
    // Compares the events read from the file with those in the program, so the save must keep
    // every field that takes part in the comparison.
    EXPECT_EQ(readBack.events(), rig.app->script().events());
    EXPECT_EQ(rig.dialogs->seen.back().lpstrTitle, "Save File");

    // The final name exists: asked; "no" keeps the dialog open, and cancelling it writes nothing.
    QFile::resize(saved, 10);
    // No yes/no answer is queued, so the prompt answers no. The question names the file with its
    // extension added, not the name as typed.
    rig.dialogs->script.push_back({rig.path("demo"), 1});
    editor.Command14_Click(frmEdit::FileSaveAs);
    EXPECT_EQ(rig.prompts->messages.last(), saved + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(QFileInfo(saved).size(), 10);
    // With yes queued, the same name is accepted and the file grows past its 10 bytes again.
    rig.prompts->yesNoAnswers.push_back(true);
    rig.dialogs->script.push_back({rig.path("demo"), 1});
    editor.Command14_Click(frmEdit::FileSaveAs);
    EXPECT_GT(QFileInfo(saved).size(), 10);
}

TEST(EditorFiles, TheSavedVideoIsTheOneShown)
{
    EditorRig rig({{T, 1, 1, "a"}});
    frmEdit &editor = rig.editor();
    const QString video = rig.path("demo.wmv");
    EXPECT_EQ(editor.text5()->text(), video);
    EXPECT_EQ(rig.app->video().FileName(), video);

    // New starts without a video: none shown, none saved with the new script, and the player's
    // caption names no script; "Save as..." gives both windows the new name.
    rig.app->player().setWindowTitle("Plivet [" + rig.path("old") + "]");
    editor.Command14_Click(frmEdit::FileNew);
    EXPECT_EQ(editor.text5()->text(), "");
    EXPECT_FALSE(rig.video->opened);
    EXPECT_EQ(rig.app->player().windowTitle(), "Plivet");
    editor.addEvent(frmEdit::AddText);
    rig.dialogs->script.push_back({rig.path("new"), 1});
    editor.Command14_Click(frmEdit::FileSaveAs);
    ScriptDocument readBack;
    // Read from the file itself, since the empty box in the window does not prove what was saved.
    EXPECT_EQ(Module1_VideoDemo_Load(rig.path("new.videodemo"), readBack).videoPath, "");
    EXPECT_EQ(editor.windowTitle(), "Editor - " + rig.path("new.videodemo"));
    // The player's caption leaves out the extension, while the editor's title shows the full file
    // name.
    EXPECT_EQ(rig.app->player().windowTitle(), "Plivet [" + rig.path("new") + "]");

    // A script without a video shows none: the old one is unloaded and not saved with it.
    const QString bare = rig.writeScript("bare.videodemo", {{T, 1, 1, "b"}}, "");
    rig.dialogs->script.push_back({bare, 1});
    editor.Command14_Click(frmEdit::FileOpen);
    EXPECT_EQ(editor.text5()->text(), "");
    EXPECT_FALSE(rig.video->opened);
    // An edit followed by a save in place, which must not write the earlier video's path into this
    // script.
    editor.addEvent(frmEdit::AddText);
    editor.Command14_Click(frmEdit::FileSave);
    EXPECT_EQ(Module1_VideoDemo_Load(bare, readBack).videoPath, "");
}

TEST(EditorFiles, AScriptWhoseVideoIsRefusedOpensWithItsEventsAndReportsTheVideo)
{
    EditorRig rig({{T, 1, 1, "a"}});
    frmEdit &editor = rig.editor();
    // A video must be open beforehand, or the check below that it is unloaded would prove nothing.
    ASSERT_TRUE(rig.video->opened);
    // A folder with a video's name: the path exists, but there is no file to play.
    ASSERT_TRUE(QDir(rig.dir.path()).mkpath("folder.wmv"));
    for (const QString &stored : {QStringLiteral("http://host/v.wmv"), QStringLiteral("folder.wmv")}) {
        SCOPED_TRACE(stored.toStdString());
        // Encoded directly, because writeScript stores a path in the test folder and creates the
        // file for it, so it cannot produce these stored names.
        const auto bytes = encodeVideoDemo({stored, 0}, scriptOf({{T, 2, 1, "b"}, {P, 3, 0, ""}}));
        ASSERT_TRUE(bytes.has_value());
        const QString path = rig.path("refused.videodemo");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
        file.close();
        // Loading the first script has already left calls behind, and so does each pass of the
        // loop. Both lists are emptied so that only this load is judged.
        rig.prompts->messages.clear();
        rig.video->calls.clear();

        // A refused video does not make the load fail: the events are shown, the stored name stays
        // in the video box, and one message reports the problem.
        EXPECT_TRUE(editor.loadScript(path, false));
        EXPECT_EQ(rows(editor), QStringList({"<00:02.0>Text [1]: b", "<00:03.0>Pause video"}));
        EXPECT_EQ(rig.prompts->messages, QStringList{"Error loading video"});
        EXPECT_EQ(editor.text5()->text(), stored);
        EXPECT_FALSE(rig.video->opened) << "the old video is unloaded";
        // The backend records each open it is asked for, even one that fails, so this shows that
        // the name was refused before it got there.
        EXPECT_FALSE(rig.video->calls.join('|').contains("open")) << rig.video->calls.join('|').toStdString();
    }
}

TEST(EditorFiles, OpenDialogCompletesTheExtensionAndRefusesMissingFiles)
{
    EditorRig rig;
    frmEdit &editor = rig.editor();
    const QString script = rig.writeScript("lesson.videodemo", {{T, 1, 1, "x"}});
    rig.dialogs->script.push_back({rig.path("lesson"), 1});
    editor.Command14_Click(frmEdit::FileOpen);
    EXPECT_EQ(editor.CurFile, script);
    EXPECT_EQ(rig.player().windowTitle(), "Plivet [" + rig.path("lesson") + "]");
    EXPECT_NE(rig.runner(), nullptr);

    // With filter 2 the name is used as typed, with filter 1 the extension is added. The two
    // messages show which file was looked for.
    rig.dialogs->script.push_back({rig.path("nothing"), 2});
    editor.Command14_Click(frmEdit::FileOpen);
    EXPECT_EQ(rig.prompts->messages.last(), "Can't open file: " + rig.path("nothing"));
    rig.dialogs->script.push_back({rig.path("nothing"), 1});
    editor.Command14_Click(frmEdit::FileOpen);
    EXPECT_EQ(rig.prompts->messages.last(), "Can't open file: " + rig.path("nothing.videodemo"));
    EXPECT_EQ(editor.CurFile, script);

    // A damaged script changes nothing and says so.
    QFile damaged(rig.path("damaged.videodemo"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    damaged.write("\x02\0\0\0", 4);
    damaged.close();
    rig.dialogs->script.push_back({damaged.fileName(), 1});
    editor.Command14_Click(frmEdit::FileOpen);
    // The earlier script stays open, with its name and its rows.
    EXPECT_EQ(editor.CurFile, script);
    EXPECT_EQ(rows(editor), QStringList{"<00:01.0>Text [1]: x"});
}

TEST(EditorFiles, UnsavedEditsAreAskedAboutBeforeNewOpenAndClosing)
{
    EditorRig rig({{T, 1, 1, "a"}});
    frmEdit &editor = rig.editor();
    // Gives the script a file name, so that answering Save writes in place and needs no scripted
    // dialog.
    editor.CurFile = rig.path("start.videodemo");
    editor.addEvent(frmEdit::AddText);
    // Messages may be there already, so the count is compared with this one and not with 0.
    const int questions = rig.prompts->messages.size();

    // Cancel: nothing happens.
    rig.prompts->saveAnswers.push_back(PlivetPrompts::SaveAnswer::Cancel);
    editor.Command14_Click(frmEdit::FileNew);
    EXPECT_EQ(editor.list()->count(), 2);
    EXPECT_EQ(rig.prompts->messages.size(), questions + 1);
    rig.prompts->saveAnswers.push_back(PlivetPrompts::SaveAnswer::Cancel);
    // Closing the player asks the same question as New, and Cancel keeps both the window and the
    // program open.
    EXPECT_FALSE(rig.player().close());
    EXPECT_FALSE(rig.app->ended());

    // Save: saved in place, then the program ends; the editor's close records the last file.
    rig.prompts->saveAnswers.push_back(PlivetPrompts::SaveAnswer::Save);
    EXPECT_TRUE(editor.close());
    EXPECT_TRUE(rig.app->ended());
    ScriptDocument readBack;
    ASSERT_TRUE(Module1_VideoDemo_Load(editor.CurFile, readBack).ok);
    EXPECT_EQ(readBack.events(), rig.app->script().events());
    QFile lru(rig.path("config/lru.txt"));
    ASSERT_TRUE(lru.open(QIODevice::ReadOnly));
    // The last file is kept as one UTF-8 line that ends with a carriage return and a line feed.
    EXPECT_EQ(QString::fromUtf8(lru.readAll()), editor.CurFile + "\r\n");

    // The next start in editor mode opens it again.
    WindowRig next;
    // The rig's own program is replaced by one that uses the first rig's settings folder, where
    // the last file is recorded. That folder outlives this program, because next is declared later
    // and so destroyed first.
    next.app.reset();
    PlivetApp::Options options;
    auto backend = std::make_unique<FakeVideoBackend>();
    options.backend = std::move(backend);
    options.prompts = next.prompts;
    options.configFolder = rig.path("config");
    next.app = std::make_unique<PlivetApp>(std::move(options));
    ASSERT_TRUE(next.start({"-edit"}));
    EXPECT_EQ(next.editor().CurFile, editor.CurFile);
    EXPECT_EQ(next.editor().windowTitle(), "Editor - " + editor.CurFile);
}

TEST(EditorPreview, CursorTakesTheVideoPositionAlsoAfterThePlayerStopped)
{
    EditorRig rig({{T, 1, 1, "a"}, {T, 20, 1, "b"}});
    frmEdit &editor = rig.editor();
    // The rig's video is 30 s long, and the position bar counts in whole seconds.
    EXPECT_EQ(editor.videoLengthLabel()->text(), "00:30.0");
    EXPECT_EQ(editor.positionBar()->maximum(), 30);
    rig.player().button_UpdateVideo_Click();
    rig.player().button_Play_Click();
    rig.play(0.5);
    // The second click stops the playing, and the extra step lets the runner act on it. The
    // position timer must go on, or the cursor would keep an old position.
    rig.player().button_Play_Click();
    rig.runner()->step();
    EXPECT_TRUE(editor.positionTimer().isActive());

    // Moving the bar seeks the video itself, and the label follows at the next timer tick.
    editor.positionBar()->setValue(12);
    EXPECT_EQ(rig.video->pos, 12);
    editor.timer1Tick();
    EXPECT_EQ(editor.videoPosLabel()->text(), "00:12.0");
    editor.clickEvent(rowID(editor, 0));
    // Copies the video position into the time box, where it waits like a typed time until it is
    // applied. At 12 s the event still comes before the one at 20, so it remains in row 0.
    editor.cursorClicked();
    EXPECT_EQ(editor.text3()->text(), "00:12.0");
    editor.applyPendingTime();
    EXPECT_EQ(rig.event(rowID(editor, 0)).Time, 12);
}

} // namespace
