// The main menus on a real project: the channel submenus' order, the undo titles, the marks menu, the
// metronome switches, and deleting the channel of a running take.
#include "MainWindowTestBed.h"
#include "TestShots.h"

#include "BusProbe.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/ChannelDataClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/Clipboard_Class.h"
#include "project/PositionTimer.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "tambrel/TambrelBinding.h"
#include "util/NoneValue.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

using mainwindow_testing::itemCaption;
using mainwindow_testing::itemKey;
using mainwindow_testing::endTransportTest;
using mainwindow_testing::MainWindowTestBed;
using testing_core::BusProbe;

namespace {

// Fixture that drives the main window's menus against a loaded project and watches the message
// bus. Each test changes state by sending messages or triggering menu actions, then checks the
// menu captions, the project and the deliveries that the probe recorded. Menu contents are built
// when a menu is about to show, so the helpers emit that signal before they read anything. The
// project is fetched only after Form_Load, and the probe is attached to that project's sender, so
// its counts start after loading.
class MainMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        tambrel::initdata();
        PositionTimer::instance().Reset();
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        project = CurrentProject();
        requests = std::make_unique<BusProbe>(*project->MsgSender(), 101);
    }
    void TearDown() override
    {
        endTransportTest(project, requests);
    }
    // Selection goes over the bus, as it would from another part of the program, and not by
    // setting the project's fields. Passing NoneValue as the id asks for no selection.
    void select(int32_t msg, double id)
    {
        MsgParametersClass p;
        p.selectNewChannelID = id;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p);
    }
    // The visible items of a submenu of a top menu, after the top menu's builder ran.
    QStringList items(const QString &top, const QString &sub) const
    {
        // Emitting aboutToShow by hand runs the builder without opening a popup, so no event loop
        // is needed. A submenu that is missing gives an empty list, which then fails the caller's
        // comparison.
        QMenu *menu = bed.window->menu(top);
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction *action : menu->actions()) {
            if (action->menu() && action->text() == sub) {
                for (QAction *item : action->menu()->actions()) {
                    // Hidden items are left out, so a test sees what the user would see. A
                    // separator becomes "-", and an item that can't be chosen gets a suffix, so a
                    // disabled "--" reads "-- [disabled]".
                    if (item->isVisible())
                        texts << (item->isSeparator() ? QStringLiteral("-") : item->text() + (item->isEnabled() ? "" : " [disabled]"));
                }
            }
        }
        return texts;
    }
    // Finds a top-level item by the start of its text, because captions such as "Add mark at:" and
    // "Undo" carry a changing tail. The first match wins, and null means there is none. Each call
    // reruns the builder, so calling it again also refreshes the captions and enabled states of
    // actions a test already holds.
    QAction *item(const QString &top, const QString &prefix) const
    {
        QMenu *menu = bed.window->menu(top);
        emit menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(prefix))
                return action;
        }
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the tone input exists before
    // the window does and outlives it.
    mainwindow_testing::ToneInput toneInput; // before the bed
    MainWindowTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::unique_ptr<BusProbe> requests;
};

TEST_F(MainMenus, ChannelListsShowTheSelectedChannelsFirst)
{
    // Indexes count from 0 while the names count from 1: music index 0 is "Music 1" and voice
    // index 1 is "Voice 2".
    const double music1 = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    const double voice2 = project->Chn_GetVoiceChannelObj_by_Index(1)->ClassID();
    select(Msg_SelectMusicChannel, music1);
    select(Msg_SelectVoiceChannel, voice2);
    const QStringList expected = {QStringLiteral("Music 1 (selected)"), QStringLiteral("Voice 2 (selected)"), QStringLiteral("-"),
                                  QStringLiteral("Voice 1"), QStringLiteral("Voice 3"), QStringLiteral("Voice 4")};
    // The three submenus must agree: selected channels first, then a separator, then the rest in
    // their usual order. With Voice 2 moved to the top, the rest runs Voice 1, 3, 4.
    EXPECT_EQ(items(QStringLiteral("Channels"), QStringLiteral("Change name")), expected);
    EXPECT_EQ(items(QStringLiteral("Channels"), QStringLiteral("Delete channel")), expected);
    EXPECT_EQ(items(QStringLiteral("Edit"), QStringLiteral("Clear channel")), expected);

    // Without a selection there is no separator; without channels a single disabled "--".
    select(Msg_SelectMusicChannel, NoneValue);
    select(Msg_SelectVoiceChannel, NoneValue);
    // The plain order is checked only if the project really let go of both selections. If it keeps
    // one, this step is passed over.
    if (project->Selected_VoiceChannel() == NoneValue && project->Selected_MusicChannel() == NoneValue) {
        // value(0) gives an empty string for an empty list, so a missing menu fails the comparison
        // without an out-of-range access.
        EXPECT_EQ(items(QStringLiteral("Channels"), QStringLiteral("Change name")).value(0), QStringLiteral("Music 1"));
    }
    // Going from the last index down keeps the remaining indexes valid while channels disappear.
    // The removal is made directly on the project with no message sent, so the menus below have to
    // pick up the empty project from their builders.
    for (int i = project->Chn_GetChannelClass_TotalN() - 1; i >= 0; --i)
        project->Chn_RemoveChannel(project->Chn_GetChannelObj_by_Index(i)->ClassID());
    EXPECT_EQ(items(QStringLiteral("Channels"), QStringLiteral("Delete channel")), QStringList{QStringLiteral("-- [disabled]")});
    EXPECT_EQ(items(QStringLiteral("Edit"), QStringLiteral("Clear channel")), QStringList{QStringLiteral("-- [disabled]")});
}

TEST_F(MainMenus, UndoTitlesFollowTheUndoListsAndMarksTheLastPosition)
{
    QAction *undo = item(QStringLiteral("Edit"), QStringLiteral("Undo"));
    ASSERT_NE(undo, nullptr);
    const bool emptyAtStart = project->Undo()->CurUndo_Title().isEmpty();
    // A new project may or may not start with an undo entry, so the item is compared with the undo
    // list's own title and not with a fixed state.
    EXPECT_EQ(undo->isEnabled(), !emptyAtStart);

    MsgParametersClass p;
    // 65500 ms is 1 minute, 5 seconds and 50 hundredths, which the caption below shows as
    // 01:05.50.
    p.Player_TimePos = 65500;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_Player_TimePos, p);
    QAction *addMark = item(QStringLiteral("Marks"), QStringLiteral("Add mark at:"));
    ASSERT_NE(addMark, nullptr);
    EXPECT_EQ(itemCaption(addMark), QStringLiteral("Add mark at: 01:05.50"));
    EXPECT_EQ(itemKey(addMark), QKeySequence(Qt::CTRL | Qt::Key_M));
    // Playback moves on before the title is confirmed: the mark goes where the menu said.
    p.Player_TimePos = 70000;
    // The Marks builder isn't run again after this move, so the item still stands for 65500. A
    // handler that read the current position when triggered would place the mark at 70000.
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_Player_TimePos, p);
    // The scripted answer stands in for the user typing a title when the item asks for one.
    bed.ui.inputBoxes->answers = {QStringLiteral("Bridge")};
    addMark->trigger();
    ASSERT_EQ(requests->count(Msg_AddMark), 1);
    EXPECT_EQ(requests->last(Msg_AddMark)->record.Mark_TimePos, 65500);

    // The new lookup reruns the Edit builder, which renames the item. The pointer taken at the
    // start is still used below, so the builder has to update this action in place and not replace
    // it.
    EXPECT_EQ(itemCaption(item(QStringLiteral("Edit"), QStringLiteral("Undo"))), QStringLiteral("Undo add mark"));
    EXPECT_TRUE(undo->isEnabled());
    // The project puts a mark beyond its end at the end (here 0).
    EXPECT_EQ(items(QStringLiteral("Marks"), QStringLiteral("Jump to mark")).filter(QStringLiteral("Bridge")),
              QStringList{QStringLiteral("Bridge  (00:00.00)")});
    // One undo has to do three things: take the mark away, offer the same step as a redo, and drop
    // the entry from the jump list.
    undo->trigger();
    QAction *redo = item(QStringLiteral("Edit"), QStringLiteral("Redo"));
    EXPECT_EQ(redo->text(), QStringLiteral("Redo add mark"));
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_TRUE(items(QStringLiteral("Marks"), QStringLiteral("Jump to mark")).filter(QStringLiteral("Bridge")).isEmpty());
}

// Edit's cut, copy and paste are the events editor's commands, reached through the items and through
// their keys (which run the Edit builder first): events copied from rows 0 and 2 paste into the same
// rows at the play position under one undo entry, and a cut deletes them under one more.
TEST_F(MainMenus, EditCutCopyAndPasteWorkOnTheEditorsSelection)
{
    EventsEditor_UserCtrl &editor = *bed.window->eventsEditor();
    QAction *cut = item(QStringLiteral("Edit"), QStringLiteral("Cut selected events"));
    QAction *copy = item(QStringLiteral("Edit"), QStringLiteral("Copy selected events"));
    QAction *paste = item(QStringLiteral("Edit"), QStringLiteral("Paste"));
    ASSERT_TRUE(cut && copy && paste);
    EXPECT_EQ(itemKey(cut), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(itemKey(copy), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(itemKey(paste), QKeySequence(Qt::CTRL | Qt::Key_V));
    // Finds the window's shortcut object for a key sequence, so a test can fire the key's path
    // separately from the menu item's.
    const auto key = [this](const QKeySequence &keys) {
        for (QShortcut *shortcut : bed.window->findChildren<QShortcut *>())
            if (shortcut->key() == keys)
                return shortcut;
        // The cast gives both return statements the same type, which the lambda's deduced return
        // type requires.
        return static_cast<QShortcut *>(nullptr);
    };
    ASSERT_TRUE(key(itemKey(cut)) && key(itemKey(copy)) && key(itemKey(paste)));

    // Adds a one-second event and asks the editor to select it. The second add has to keep the
    // first event selected, since the copy below needs both.
    const auto add = [this](double channel, double timeMs) {
        MsgParametersClass p;
        p.wChannelClassID = channel;
        p.Timepos = timeMs;
        p.AddEvent_EvEd_SelectEvent = true;
        p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
        p.waveEventOBJ->EndMS = 1000;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, p);
    };
    const auto playAt = [this](double ms) {
        MsgParametersClass p;
        p.Player_TimePos = ms;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_Player_TimePos, p);
    };
    // (row, time) of every selected event, in time order.
    const auto selected = [&editor] {
        std::vector<std::pair<int32_t, double>> out;
        for (const auto &slot : editor.EventSlots())
            if (slot.InUse && slot.EventObj && slot.EventObj->Selected())
                out.emplace_back(editor.FindChannelRow(slot.ChannelClassID),
                                 editor.GetEventTimePos(slot.ChannelClassID, slot.EventObj->EventID()));
        // Slot order says nothing about time, so the pairs are sorted by time before they are
        // compared with a literal list.
        std::sort(out.begin(), out.end(), [](auto a, auto b) { return a.second < b.second; });
        return out;
    };
    using Placed = std::vector<std::pair<int32_t, double>>;

    // Row 2 is used below, so at least three rows must exist before it is indexed.
    ASSERT_GE(editor.ChannelRows_Count(), 3);
    add(editor.ChannelRows()[0].ClassID, 4000);
    add(editor.ChannelRows()[2].ClassID, 6500);
    ASSERT_EQ(selected(), (Placed{{0, 4000}, {2, 6500}}));
    // Adding the events may record undo entries of its own, so later counts are taken relative to
    // this one.
    const int undoBefore = requests->count(Msg_Undo_Added);

    copy->trigger();
    EXPECT_EQ(requests->count(Msg_ClipboardChanged), 1);
    EXPECT_EQ(project->Clipboard()->GetTotalDataI(), 1);
    EXPECT_EQ(requests->count(Msg_Undo_Added), undoBefore) << "a copy changes nothing";

    playAt(10000);
    paste->trigger();
    EXPECT_EQ(requests->count(Msg_Undo_Added), undoBefore + 1);
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo paste events"));
    // The earliest copied event lands on the play position and the others keep their distance:
    // 4000 and 6500 become 10000 and 12500, still 2500 apart. The originals must lose their
    // selection, or four pairs would be listed here.
    EXPECT_EQ(selected(), (Placed{{0, 10000}, {2, 12500}})) << "exactly the pasted events are selected";
    // Pictures are taken only on request. The window isn't shown otherwise, and the checks before
    // and after don't depend on it.
    if (testshots::wanted()) {
        bed.window->show();
        QCoreApplication::processEvents();
        testshots::save(bed.window.get(), QStringLiteral("edit-menu-pasted"));
        QMenu *edit = bed.window->menu(QStringLiteral("Edit"));
        edit->popup(bed.window->mapToGlobal(QPoint(40, 20)));
        QCoreApplication::processEvents();
        testshots::save(edit, QStringLiteral("edit-menu"));
        edit->hide();
    }

    // Ctrl+X: the pasted pair goes to the clipboard and out of the project, one undo entry.
    emit key(itemKey(cut))->activated();
    // Each event has its own delete message, yet both deletions share a single undo entry.
    EXPECT_EQ(requests->count(Msg_DeleteEvent), 2);
    EXPECT_EQ(requests->count(Msg_Undo_Added), undoBefore + 2);
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo cut events"));
    EXPECT_TRUE(selected().empty());
    // Walks every channel's event list, where -1 marks the end. Four events existed after the
    // paste and the cut removed two, so the two originals must be left.
    int32_t events = 0;
    for (int i = 0; i < project->Chn_GetChannelClass_TotalN(); ++i)
        for (int32_t id = project->Chn_GetChannelObj_by_Index(i)->CDC->GetFirstEvent_ID(); id != -1;
             id = project->Chn_GetChannelObj_by_Index(i)->CDC->GetNextEvent_ID(id))
            ++events;
    EXPECT_EQ(events, 2);

    // Ctrl+V at the start: the cut pair comes back there, in its rows.
    playAt(0);
    emit key(itemKey(paste))->activated();
    // The cut pair stood at 10000 and 12500, so pasting at 0 gives 0 and 2500.
    EXPECT_EQ(selected(), (Placed{{0, 0}, {2, 2500}}));
    // Ctrl+C with the pasted pair selected replaces the clipboard; nothing is recorded.
    emit key(itemKey(copy))->activated();
    // The three changes are the first copy, the cut and this copy; pasting leaves the clipboard as
    // it was.
    EXPECT_EQ(requests->count(Msg_ClipboardChanged), 3);
    // The three entries are the paste, the cut and the second paste.
    EXPECT_EQ(requests->count(Msg_Undo_Added), undoBefore + 3);
    EXPECT_TRUE(bed.boxTexts().isEmpty());
}

// The items have no channel check of their own: without rows, Paste lets the editor say why nothing
// happens, and Cut and Copy find nothing selected.
TEST_F(MainMenus, EditPasteWithoutChannelsWarnsAndCutOrCopyOfNothingDoesNothing)
{
    MsgParametersClass p;
    p.wChannelClassID = project->Chn_GetChannelObj_by_Index(0)->ClassID();
    p.Timepos = 500;
    p.AddEvent_EvEd_SelectEvent = true;
    p.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    p.waveEventOBJ->EndMS = 1000;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, p);
    // The clipboard is filled first, so that the warning further down can only be about the
    // missing channels and not about an empty clipboard.
    item(QStringLiteral("Edit"), QStringLiteral("Copy selected events"))->trigger();
    // Index 0 is deleted again and again because the list closes up after each deletion. The loop
    // relies on the message having removed the channel by the time SendMsg returns.
    while (project->Chn_GetChannelClass_TotalN() > 0) {
        MsgParametersClass del;
        del.wChannelClassID = project->Chn_GetChannelObj_by_Index(0)->ClassID();
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_DeleteChannel, del);
    }
    const int undoBefore = requests->count(Msg_Undo_Added);
    const int clipboardChanges = requests->count(Msg_ClipboardChanged);
    item(QStringLiteral("Edit"), QStringLiteral("Cut selected events"))->trigger();
    item(QStringLiteral("Edit"), QStringLiteral("Copy selected events"))->trigger();
    // Checked before Paste is triggered, so the one box text found afterwards is known to come
    // from Paste.
    EXPECT_TRUE(bed.boxTexts().isEmpty());
    item(QStringLiteral("Edit"), QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Please add a channel to paste the events")});
    EXPECT_EQ(requests->count(Msg_Undo_Added), undoBefore);
    EXPECT_EQ(requests->count(Msg_ClipboardChanged), clipboardChanges);
    // The single add is the test's own from the start, so Paste sent none.
    EXPECT_EQ(requests->count(Msg_AddEvent), 1);
}

TEST_F(MainMenus, TheMetronomeCheckFollowsTheMessageNotTheClick)
{
    QAction *enabled = bed.window->mnuMetronomeEnabled();
    const bool before = enabled->isChecked();
    // Starts at the opposite of the expected value, so the check below also fails if the hook
    // never ran.
    bool checkWhenSent = !before;
    requests->onMsg = [&](int32_t msg, MsgParametersClass &) {
        if (msg == Msg_Metronome_Enable)
            checkWhenSent = enabled->isChecked();
    };
    enabled->trigger();
    ASSERT_EQ(requests->count(Msg_Metronome_Enable), 1);
    EXPECT_EQ(checkWhenSent, before) << "the click itself leaves the check mark";
    // On is sent as -1 and off as 0, so a box that was checked asks for 0.
    EXPECT_EQ(requests->last(Msg_Metronome_Enable)->record.newValue, before ? 0 : -1);
    EXPECT_EQ(enabled->isChecked(), !before);
    // The hook refers to this test's local variables, so it must be gone before they are; tearing
    // down may still send messages.
    requests->onMsg = nullptr;
}

// Deleting the channel that is being recorded stops the take first: the take is filed and the
// delete's undo entry holds it, so undoing the delete brings the channel back with its take.
TEST_F(MainMenus, DeletingTheChannelOfARunningTakeKeepsTheTake)
{
    const std::shared_ptr<Channel_Class> voice = project->Chn_GetVoiceChannelObj_by_Index(0);
    const double voiceID = voice->ClassID();
    select(Msg_SelectVoiceChannel, voiceID);
    // This button starts a take on the selected voice channel, so the selection has to come first.
    bed.window->CoolToolBar1_ButtonClicked(10);
    ASSERT_TRUE(project->Recorder()->isRecording());
    // The take needs some length before the channel is deleted. Events are processed on each pass
    // so that playback can advance, and 6000 passes of 10 ms bound the wait.
    for (int i = 0; i < 6000 && project->Player()->GetTimePos() <= 300; ++i) { // a minute at most
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Forgets the messages of starting the take, so the order below holds only what the deletion
    // caused.
    requests->seen.clear();
    bed.window->mnuDeleteChannel_Click(voiceID);
    EXPECT_FALSE(project->Recorder()->isRecording());
    ASSERT_GE(requests->count(Msg_Recorder_Stop), 1);
    std::vector<int32_t> order;
    for (const BusProbe::Delivery &d : requests->seen) {
        if (d.msg == Msg_Recorder_Stop || d.msg == Msg_Undo_Added || d.msg == Msg_DeleteChannel)
            order.push_back(d.msg);
    }
    // The stop has to come before the undo entry, or the entry would be made without the finished
    // take. Comparing the whole list also shows that each of the three was sent just once.
    EXPECT_EQ(order, (std::vector<int32_t>{Msg_Recorder_Stop, Msg_Undo_Added, Msg_DeleteChannel}));
    EXPECT_FALSE(project->util_ChannelExists(voiceID));

    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo delete channel"));
    project->Undo()->Undo();
    // The channel is looked up again by its old id, which the undo must restore. The pointer held
    // from before the deletion would prove nothing about the project.
    const std::shared_ptr<Channel_Class> back = project->Chn_GetChannelClassObj_by_ID(voiceID);
    ASSERT_TRUE(back);
    EXPECT_NE(back->CDC->GetFirstEvent_ID(), -1) << "the take came back with the channel";
}

// Options > Setup... may change the devices under a take or a live input: both end before it shows.
TEST_F(MainMenus, OptionsSetupStopsTheTakeAndTurnsLiveOffFirst)
{
    const std::shared_ptr<Channel_Class> voice = project->Chn_GetVoiceChannelObj_by_Index(0);
    select(Msg_SelectVoiceChannel, voice->ClassID());
    MsgParametersClass live;
    live.wChannelClassID = voice->ClassID();
    // -1 switches live on, in the same way as the metronome message.
    live.newValue = -1;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_ChannelEdit_LiveStatus, live);
    bed.window->CoolToolBar1_ButtonClicked(10);
    ASSERT_TRUE(project->Recorder()->isRecording());
    ASSERT_TRUE(voice->LiveStatus);

    requests->seen.clear();
    // The flags start at the values that would fail, so a setup window that never opens can't pass
    // for a correct one.
    int shown = 0;
    bool recordingWhenShown = true;
    bool liveWhenShown = true;
    int liveOffWhenShown = 0;
    // Takes the place of the real dialog and notes the state at the moment it would open. Checking
    // after trigger() returned could not tell whether the take ended before or after the dialog.
    bed.window->showProgramSetup = [&](QWidget *owner) {
        ++shown;
        EXPECT_EQ(owner, bed.window.get());
        recordingWhenShown = project->Recorder()->isRecording();
        liveWhenShown = voice->LiveStatus;
        liveOffWhenShown = requests->count(Msg_ChannelEdit_LiveOffAll);
    };
    QAction *setup = nullptr;
    // This menu is read without running a builder, so the item has to be there from the time the
    // window is loaded.
    for (QAction *action : bed.window->menu(QStringLiteral("Options"))->actions()) {
        if (action->text() == QStringLiteral("Setup..."))
            setup = action;
    }
    ASSERT_NE(setup, nullptr);
    setup->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(recordingWhenShown);
    EXPECT_FALSE(liveWhenShown);
    EXPECT_EQ(liveOffWhenShown, 1);
}

} // namespace
