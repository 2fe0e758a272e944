// The transport of the main window on a real project: the shortcut keys by key and modifiers, the time
// display, the toolbar's "Add mark" and "Repeat last recording", and a take recorded from the virtual
// capture device through the toolbar's record button.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "CoolToolBar.h"
#include "frmContainer.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/MarkList_Class.h"
#include "project/PositionTimer.h"
#include "project/Recorder_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "tambrel/TambrelBinding.h"
#include "util/NoneValue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using mainwindow_testing::endTransportTest;
using mainwindow_testing::MainWindowTestBed;
using testing_core::BusProbe;

namespace {

// Each test drives the main window by key releases, toolbar clicks or messages put straight on the
// project's bus, then compares what the probe recorded, and the state of the project, with what is
// expected. The probe's list grows from the end of SetUp until a test clears `requests->seen`, so
// every count here is relative to the last clear. Project, window and channels are set up anew for
// each test, but within a test the state carries over from one step to the next.
class Transport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This data and the position timer are reached through global calls, not through the bed,
        // so they are reset before Form_Load builds a project on top of them; otherwise a test
        // could start with what the previous one left.
        tambrel::initdata();
        PositionTimer::instance().Reset();
        // A fatal failure here skips the test body, but TearDown still runs, with `project` and
        // `requests` still null.
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        project = CurrentProject();
        ASSERT_TRUE(project);
        // The IDs are read from the loaded project rather than assumed, since messages name a
        // channel by ClassID and not by its index.
        voice1 = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
        music1 = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
        // Both selections are sent before the probe exists, so they never show up in
        // `requests->seen`. The unmodified keys then act on this voice and the Shift variants on
        // this music channel.
        send(Msg_SelectVoiceChannel, voice1);
        send(Msg_SelectMusicChannel, music1);
        // At 101 every request is seen before anyone acts on it.
        requests = std::make_unique<BusProbe>(*project->MsgSender(), 101);
    }
    void TearDown() override
    {
        // Runs while the bed and its window still exist; the members are destroyed only
        // afterwards.
        endTransportTest(project, requests);
    }
    // The ID travels in `selectNewChannelID`, so this helper fits the two select messages and not
    // the channel edits, which name their channel in `wChannelClassID`.
    void send(int32_t msg, double selectID)
    {
        MsgParametersClass p;
        p.selectNewChannelID = selectID;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p);
    }
    // Sends the release alone, with no press before it: the shortcuts tested through this helper
    // act when the key is let go.
    void keyUp(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyRelease(bed.window.get(), key, modifiers);
    }
    // The first `n` messages since the probe was last cleared, in order (what the project does in
    // reply follows them); all of them when fewer arrived.
    std::vector<int32_t> sent(size_t n) const
    {
        std::vector<int32_t> msgs;
        for (const BusProbe::Delivery &d : requests->seen)
            msgs.push_back(d.msg);
        // With n = 0 the list is not cut. A table row that expects no message therefore compares
        // an empty list with everything that arrived, and a single stray message fails it. With n
        // = 1 and three messages seen, only the first is returned.
        if (n > 0 && msgs.size() > n)
            msgs.resize(n);
        return msgs;
    }
    int eventCount(const ChannelDataClass &store) const
    {
        int n = 0;
        // The store is walked as a chain of IDs in which -1 means both "no first event" and "no
        // next event", so an empty store gives 0.
        for (int32_t id = store.GetFirstEvent_ID(); id != -1; id = store.GetNextEvent_ID(id))
            ++n;
        return n;
    }
    int undoEntries()
    {
        // The result covers only the time since `seen` was last cleared, not the whole undo list.
        int n = 0;
        // Counting by undoing would change the project; the titles tell the newest only, so count the
        // 10001 announcements instead.
        for (const BusProbe::Delivery &d : requests->seen)
            n += d.msg == Msg_Undo_Added;
        return n;
    }

    // Members are built in the order of declaration and destroyed in reverse, so the input is
    // there before the bed and its window start and outlives them.
    mainwindow_testing::ToneInput toneInput; // before the bed
    MainWindowTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    // Held by pointer because the probe needs the project's bus, which exists only after
    // Form_Load. As the last object declared it is destroyed before the project and the bed.
    std::unique_ptr<BusProbe> requests;
    double voice1 = 0;
    double music1 = 0;
};

// The rows share one window and are not independent. Rows that check a channel stand before "digit
// 2", which selects another voice; after it, a voice key would no longer name `voice1`.
TEST_F(Transport, KeysActByKeyAndModifiers)
{
    const auto Shift = Qt::ShiftModifier;
    const auto Ctrl = Qt::ControlModifier;
    const auto Alt = Qt::AltModifier;
    const auto Keypad = Qt::KeypadModifier;
    // `expected` is the start of the message sequence, not all of it, except that an empty list
    // means nothing may be sent at all. A row with a nonzero `channel` (1 is the voice, 2 the
    // music) must expect at least one message.
    struct Row {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int32_t> expected;
        double channel; // the channel the message names (0: not looked at)
    };
    // C announces its undo entry before the pan message, while the keypad / that follows on the
    // same channel expects the pan message first, with no new entry ahead of it. Moving these rows
    // apart can change what they must expect.
    const std::vector<Row> rows = {
        {"B steps back", Qt::Key_B, {}, {Msg_Player_Seek}, 0},
        {"N steps ahead", Qt::Key_N, {}, {Msg_Player_Seek}, 0},
        {"W rewinds", Qt::Key_W, {}, {Msg_Player_Seek}, 0},
        {"Shift+B does nothing", Qt::Key_B, Shift, {}, 0},
        {"Shift+R does nothing", Qt::Key_R, Shift, {}, 0},
        {"Alt+R does nothing", Qt::Key_R, Alt, {}, 0},
        {"Ctrl+R with nothing to repeat", Qt::Key_R, Ctrl, {}, 0},
        {"M mutes the voice", Qt::Key_M, {}, {Msg_ChannelEdit_Mute}, 1},
        {"Shift+M mutes the music", Qt::Key_M, Shift, {Msg_ChannelEdit_Mute}, 2},
        {"Ctrl+M is the menu's", Qt::Key_M, Ctrl, {}, 0},
        {"S solos", Qt::Key_S, {}, {Msg_ChannelEdit_Solo}, 1},
        {"Ctrl+S is the menu's", Qt::Key_S, Ctrl, {}, 0},
        {"L on the voice", Qt::Key_L, {}, {Msg_ChannelEdit_LiveStatus}, 1},
        {"Shift+L is no music key", Qt::Key_L, Shift, {}, 0},
        {"C centres", Qt::Key_C, {}, {Msg_Undo_Added, Msg_ChannelEdit_Pan}, 1},
        {"Ctrl+C is the menu's", Qt::Key_C, Ctrl, {}, 0},
        {"keypad / pans left", Qt::Key_Slash, Keypad, {Msg_ChannelEdit_Pan}, 1},
        {"plain / is no key", Qt::Key_Slash, {}, {}, 0},
        {"digit 2 selects voice index 1", Qt::Key_2, {}, {Msg_SelectVoiceChannel}, 0},
        {"keypad 2 likewise", Qt::Key_2, Keypad, {Msg_SelectVoiceChannel}, 0},
        {"Shift+1 selects the music", Qt::Key_1, Shift, {Msg_SelectMusicChannel}, 0},
        {"Ctrl+1 does nothing", Qt::Key_1, Ctrl, {}, 0},
        {"digit 9: no channel there", Qt::Key_9, {}, {}, 0},
        {"Q is no key", Qt::Key_Q, {}, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        requests->seen.clear();
        keyUp(row.key, row.modifiers);
        EXPECT_EQ(sent(row.expected.size()), row.expected);
        // The channel is looked up in the last expected message. For C, with two expected, that is
        // index 1, the pan message, and not the undo announcement at index 0.
        if (row.channel != 0 && !requests->seen.empty()) {
            EXPECT_EQ(requests->seen[row.expected.size() - 1].record.wChannelClassID, row.channel == 1 ? voice1 : music1);
        }
    }

    // The seeks' fields.
    requests->seen.clear();
    keyUp(Qt::Key_W);
    keyUp(Qt::Key_B);
    keyUp(Qt::Key_N);
    const auto seeks = requests->all(Msg_Player_Seek);
    ASSERT_EQ(seeks.size(), 3u);
    // NoneValue in the relative field marks an absolute seek: W goes to position 0. B and N fill
    // the relative field instead, with five seconds back or ahead.
    EXPECT_EQ(seeks[0]->record.Player_Seek_AddTimeMS, NoneValue);
    EXPECT_EQ(seeks[0]->record.Player_Seek_TimePosMS, 0);
    EXPECT_EQ(seeks[1]->record.Player_Seek_AddTimeMS, -5000);
    EXPECT_EQ(seeks[2]->record.Player_Seek_AddTimeMS, 5000);
}

TEST_F(Transport, DigitZeroIsTheEleventhChannelAndOneTheFirst)
{
    // Tops the project up to eleven voices however many it starts with; with two present, nine are
    // added. Each message gets a fresh record, because the bus writes the new channel's ID back
    // into it.
    for (int i = project->Chn_GetVoiceChannel_TotalN(); i < 11; ++i) {
        MsgParametersClass p;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Voice, p);
    }
    ASSERT_EQ(project->Chn_GetVoiceChannel_TotalN(), 11);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t index;
    } rows[] = {{Qt::Key_0, {}, 10}, {Qt::Key_0, Qt::KeypadModifier, 10}, {Qt::Key_1, {}, 0}, {Qt::Key_1, Qt::KeypadModifier, 0}};
    // Digits 1 to 9 stand for index digit minus 1, and 0 comes after them as index 10, on the main
    // row and the keypad alike.
    for (const auto &row : rows) {
        requests->seen.clear();
        keyUp(row.key, row.modifiers);
        ASSERT_EQ(requests->count(Msg_SelectVoiceChannel), 1);
        EXPECT_EQ(requests->last(Msg_SelectVoiceChannel)->record.selectNewChannelID,
                  project->Chn_GetVoiceChannelObj_by_Index(row.index)->ClassID());
    }
}

// The digit keys as X11 delivers them on a real keyboard: Qt's key is the symbol the layout types
// (Shift+2 is "@" on a US keyboard), the native scan code the key's place, the native virtual key the
// symbol's keysym, the native modifiers X11's state. The digit key is let go while Shift is still down.
TEST_F(Transport, DigitKeysSelectByTheKeyWhateverTheLayoutTypes)
{
    // The rows below reach music index 2, so three music channels are needed; the voice rows go no
    // further than index 1.
    for (int i = project->Chn_GetMusicChannel_TotalN(); i < 3; ++i) {
        MsgParametersClass p;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Music, p);
    }
    ASSERT_GE(project->Chn_GetVoiceChannel_TotalN(), 2);
    const auto Shift = Qt::ShiftModifier;
    // Bits of the X11 modifier state. 0x10 is Mod2, where Num Lock usually sits; with it on, Shift
    // turns a keypad digit into its cursor key.
    constexpr quint32 XShift = 0x1, XNumLock = 0x10;
    // The scan code alone settles the channel: 10, 11 and 12 are the places of 1, 2 and 3, and 88
    // and 89 those of keypad 2 and 3. Scan code 11 arrives as @, as a double quote and as é, and
    // gives index 1 each time; Shift then chooses music over voice.
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        quint32 keysym;
        quint32 xState;
        const char *text;
        int32_t expected;
        int32_t index;
    } rows[] = {
        {"US Shift+1 types !", Qt::Key_Exclam, Shift, 10, 0x21, XShift, "!", Msg_SelectMusicChannel, 0},
        {"US Shift+2 types @", Qt::Key_At, Shift, 11, 0x40, XShift, "@", Msg_SelectMusicChannel, 1},
        {"German Shift+2 types \"", Qt::Key_QuoteDbl, Shift, 11, 0x22, XShift, "\"", Msg_SelectMusicChannel, 1},
        {"German Shift+3 types §", Qt::Key_section, Shift, 12, 0xa7, XShift, "\u00a7", Msg_SelectMusicChannel, 2},
        {"French 1 key types &", Qt::Key_Ampersand, {}, 10, 0x26, 0, "&", Msg_SelectVoiceChannel, 0},
        {"French 2 key types é", Qt::Key_Eacute, {}, 11, 0xe9, 0, "\u00e9", Msg_SelectVoiceChannel, 1},
        {"Shift+keypad 2 with Num Lock is the down arrow", Qt::Key_Down, Shift | Qt::KeypadModifier, 88, 0xff99,
         XShift | XNumLock, "", Msg_SelectMusicChannel, 1},
        {"Shift+keypad 3 with Num Lock is Page Down", Qt::Key_PageDown, Shift | Qt::KeypadModifier, 89, 0xff9b,
         XShift | XNumLock, "", Msg_SelectMusicChannel, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        requests->seen.clear();
        const QString text = QString::fromUtf8(row.text);
        // The events are built by hand because QTest's key helpers have no argument for the native
        // scan code, keysym and state.
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, row.scanCode, row.keysym, row.xState, text);
        QKeyEvent release(QEvent::KeyRelease, row.key, row.modifiers, row.scanCode, row.keysym, row.xState, text);
        QApplication::sendEvent(bed.window.get(), &press);
        QApplication::sendEvent(bed.window.get(), &release);
        // Press and release are both delivered before looking, so the select message must be the
        // first result of the pair.
        const std::vector<int32_t> got = sent(1);
        EXPECT_EQ(got, std::vector<int32_t>{row.expected});
        // The mismatch is already reported; leaving the row here keeps `seen[0]` from being read
        // in an empty list while the later rows still run.
        if (got.empty())
            continue;
        const bool music = row.expected == Msg_SelectMusicChannel;
        EXPECT_EQ(requests->seen[0].record.selectNewChannelID,
                  (music ? project->Chn_GetMusicChannelObj_by_Index(row.index) : project->Chn_GetVoiceChannelObj_by_Index(row.index))
                      ->ClassID());
    }
}

TEST_F(Transport, VolumeKeysStopAtTheLimitsAndARunMakesOneUndoEntry)
{
    const std::shared_ptr<Channel_Class> voice = project->Chn_GetChannelClassObj_by_ID(voice1);
    // Close enough to the limit that one step reaches it: 95 becomes 100, and the next press stays
    // at 100 yet still sends its message with that value.
    voice->volume = 95;
    keyUp(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(voice->volume, 100);
    keyUp(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(requests->last(Msg_ChannelEdit_Volume)->record.newValue, 100);
    EXPECT_EQ(undoEntries(), 1) << "two presses on one channel, one entry";
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo change channel properties"));

    // Another channel in between starts a new entry; back on the first, another.
    keyUp(Qt::Key_Minus, Qt::KeyboardModifiers(Qt::KeypadModifier | Qt::ShiftModifier));
    // Nothing is cleared in this test so far, so the count adds up: one entry for the two voice
    // presses, one for the music channel, and one for returning to the voice.
    keyUp(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(undoEntries(), 3);

    // The same at the lower ends: volume 5 drops to 0 and pan -95 to -100, and neither goes
    // further.
    voice->volume = 5;
    voice->pan = -95;
    keyUp(Qt::Key_Minus, Qt::KeypadModifier);
    keyUp(Qt::Key_Slash, Qt::KeypadModifier);
    EXPECT_EQ(voice->volume, 0);
    EXPECT_EQ(voice->pan, -100);

    // An autorepeated release (X11's held key) changes nothing.
    requests->seen.clear();
    // The last argument marks the event as an autorepeat. X11 sends such releases for as long as a
    // key is held, and each would otherwise count as another press.
    QKeyEvent held(QEvent::KeyRelease, Qt::Key_Plus, Qt::KeypadModifier, QString(), true);
    QApplication::sendEvent(bed.window.get(), &held);
    EXPECT_EQ(requests->count(Msg_ChannelEdit_Volume), 0);
}

TEST_F(Transport, TheKeyboardLockCountsFocusAndNeverGoesBelowZero)
{
    MsgParametersClass p;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_TextFocus_Got, p);
    EXPECT_EQ(bed.window->Keypress_LockCounter, 1);
    keyUp(Qt::Key_P);
    EXPECT_EQ(requests->count(Msg_Player_Play), 0) << "P types into the field";
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_TextFocus_Lost, p);
    // One loss more than there were gains. If the counter fell to -1, the next field to get the
    // focus would only bring it back to 0, and typing there would trigger shortcuts.
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_TextFocus_Lost, p);
    EXPECT_EQ(bed.window->Keypress_LockCounter, 0);
    keyUp(Qt::Key_P);
    EXPECT_EQ(requests->count(Msg_Player_Play), 1);
}

TEST_F(Transport, PTogglesPlayAndTheTimeDisplayFollowsThePlayer)
{
    keyUp(Qt::Key_P);
    ASSERT_EQ(requests->count(Msg_Player_Play), 1);
    EXPECT_EQ(requests->last(Msg_Player_Play)->record.Player_PlayMode, 0);
    ASSERT_TRUE(project->Player()->isPlaying());
    keyUp(Qt::Key_P);
    EXPECT_EQ(requests->count(Msg_Player_Stop), 1);
    EXPECT_FALSE(project->Player()->isPlaying());

    // Minutes, seconds and hundredths, cut off and not rounded: 65500 ms is 1 min, 5 s and 50
    // hundredths, and 99 ms shows 09. There is no hours part, so 6000000 ms reads as 100 minutes.
    const struct {
        int32_t ms;
        const char *text;
    } rows[] = {{0, "00:00.00"}, {65500, "01:05.50"}, {99, "00:00.09"}, {6000000, "100:00.00"}};
    for (const auto &row : rows) {
        MsgParametersClass p;
        p.Player_TimePos = row.ms;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_Player_TimePos, p);
        EXPECT_EQ(bed.window->timeDisplay()->text(), QString::fromLatin1(row.text));
        // The window keeps the exact milliseconds beside the shortened text.
        EXPECT_EQ(bed.window->Player_LastTimePosMS, row.ms);
    }
}

TEST_F(Transport, AddMarkAsksAtTheLastPositionAndRecordsOneUndoEntry)
{
    // The position is only announced on the bus and the player itself is never started, so the
    // mark's time must come from what the window remembered.
    MsgParametersClass p;
    p.Player_TimePos = 65500;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_Player_TimePos, p);

    // No answer is queued, so the input box counts as cancelled: it was shown, but neither a mark
    // nor an undo entry follows.
    bed.window->CoolToolBar1_ButtonClicked(12); // cancelled
    EXPECT_EQ(requests->count(Msg_AddMark), 0);
    EXPECT_EQ(undoEntries(), 0);
    ASSERT_EQ(bed.ui.inputBoxes->prompts.size(), 1);
    EXPECT_EQ(bed.ui.inputBoxes->prompts[0], QStringLiteral("Insert the mark title: "));
    EXPECT_EQ(bed.ui.inputBoxes->defaults[0], QStringLiteral("Mark ") + QString::number(project->Counter_MarkN));

    bed.ui.inputBoxes->answers = {QStringLiteral("Chorus")};
    bed.window->CoolToolBar1_ButtonClicked(12);
    ASSERT_EQ(requests->count(Msg_AddMark), 1);
    EXPECT_EQ(requests->last(Msg_AddMark)->record.Mark_Title, QStringLiteral("Chorus"));
    EXPECT_EQ(requests->last(Msg_AddMark)->record.Mark_TimePos, 65500);
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo add mark"));
    EXPECT_EQ(undoEntries(), 1);
}

// Waits until the player reports a position past `ms` (a minute at most: a hang guard only).
void waitPast(ProjectFile_Class &project, int32_t ms)
{
    // 6000 rounds of 10 ms make up the minute. Events are processed in each round so that timers
    // and queued calls of this thread go on during the wait. Running out of time reports nothing
    // here; the caller's own checks have to notice it.
    for (int i = 0; i < 6000 && project.Player()->GetTimePos() <= ms; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST_F(Transport, ATakeRecordedFromTheToolbarEndsAsAnEventAndCanBeRepeated)
{
    // This is the channel's event store before any undo. It is good for the first take only, as
    // undoing puts another store in its place.
    const auto store = project->Chn_GetVoiceChannelObj_by_ID(voice1)->CDC;
    EXPECT_FALSE(bed.window->toolBar()->ButtonEnabled(11));
    EXPECT_EQ(bed.window->toolBar()->zImg(11), frmContainer::Image2()) << "greyed while there is nothing to repeat";

    bed.window->CoolToolBar1_ButtonClicked(10);
    ASSERT_TRUE(project->Recorder()->isRecording()) << bed.boxTexts().join(QLatin1Char('|')).toStdString();
    // Channel and start time are noted as soon as recording starts, and the repeat below relies on
    // both.
    EXPECT_EQ(project->RepeatLastRecording_ChannelID, voice1);
    EXPECT_EQ(project->RepeatLastRecording_Stime, 0);
    waitPast(*project, 500);
    keyUp(Qt::Key_R, Qt::ControlModifier); // R while recording stops, whatever the modifiers
    EXPECT_FALSE(project->Recorder()->isRecording());
    EXPECT_TRUE(bed.window->toolBar()->ButtonEnabled(11));
    EXPECT_EQ(bed.window->toolBar()->zImg(11), frmContainer::Image1());
    EXPECT_NE(frmContainer::Image1(), frmContainer::Image2());
    EXPECT_EQ(eventCount(*store), 1) << "the take is an event of the channel";
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QStringLiteral("Undo recording"));
    QCoreApplication::processEvents();

    // Ctrl+R takes the take back and records again from its start on its channel; also when Ctrl is let
    // go a moment before the R (the R's release then carries no modifier).
    requests->seen.clear();
    // The press carries Ctrl and the release does not. Judged by the release alone this would be a
    // plain R, so the undo counted below shows that the modifier was taken from the press.
    QTest::keyPress(bed.window.get(), Qt::Key_R, Qt::ControlModifier);
    keyUp(Qt::Key_R);
    ASSERT_TRUE(project->Recorder()->isRecording());
    EXPECT_EQ(requests->count(Msg_Undo_Applied), 1);
    ASSERT_EQ(requests->count(Msg_SelectVoiceChannel), 1);
    EXPECT_EQ(requests->last(Msg_SelectVoiceChannel)->record.selectNewChannelID, voice1);
    ASSERT_NE(requests->last(Msg_Player_Seek), nullptr);
    // The first seek is the one that returns to the take's start; later ones may follow it, so
    // `last` would not do here.
    EXPECT_EQ(requests->all(Msg_Player_Seek).front()->record.Player_Seek_TimePosMS, 0);
    waitPast(*project, 500);
    bed.window->CoolToolBar1_ButtonClicked(6);
    EXPECT_FALSE(project->Recorder()->isRecording());
    // The undo gave the channel its earlier events back: the store is a new one.
    const auto storeNow = project->Chn_GetVoiceChannelObj_by_ID(voice1)->CDC;
    EXPECT_EQ(eventCount(*storeNow), 1) << "the first take was replaced by the second";
    // The overview follows: the new take only, no label left of the discarded one.
    QCoreApplication::processEvents();
    EventsSmallView *overview = bed.window->overviewStrip();
    // This is the highest index, not a count: 0 means exactly one event is shown.
    ASSERT_EQ(overview->ShownEvents_UBound(), 0);
    EXPECT_EQ(overview->ShownEvents()[0].EventID, storeNow->GetFirstEvent_ID());
    const std::vector<EventsSmallView::Label> &labels = overview->EventLabel();
    // Labels can stay in the list while hidden, so the visible ones are counted and not the size
    // of the list.
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](const auto &label) { return label.Visible; }), 1);
}

// A repeat after the user's own undo would undo an older, unrelated edit: the take is forgotten then.
TEST_F(Transport, RepeatAfterAManualUndoTouchesNothingOlder)
{
    // The mark puts an unrelated entry below the recording on the undo list, which is what a wrong
    // repeat would take back.
    bed.ui.inputBoxes->answers = {QStringLiteral("Older edit")};
    bed.window->CoolToolBar1_ButtonClicked(12);
    const int marks = project->MarkList()->GetTotalMarks();

    bed.window->CoolToolBar1_ButtonClicked(10);
    ASSERT_TRUE(project->Recorder()->isRecording());
    waitPast(*project, 300);
    bed.window->CoolToolBar1_ButtonClicked(6);
    // Makes sure the repeat was on offer first; otherwise finding it disabled after the undo would
    // prove nothing.
    ASSERT_TRUE(bed.window->toolBar()->ButtonEnabled(11));

    bed.window->CoolToolBar1_ButtonClicked(3); // the user undoes the take
    // NoneValue as the start time means there is no take to repeat, and the button is disabled
    // along with it.
    EXPECT_EQ(project->RepeatLastRecording_Stime, NoneValue);
    EXPECT_FALSE(bed.window->toolBar()->ButtonEnabled(11));
    EXPECT_EQ(project->Undo()->CurRedo_Title(), QStringLiteral("Redo recording"));

    requests->seen.clear();
    // With the take already undone, the newest undo entry is the mark. A repeat that still went
    // ahead would remove it, so Ctrl+R must neither undo nor record.
    keyUp(Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(project->Recorder()->isRecording());
    EXPECT_EQ(requests->count(Msg_Undo_Applied), 0);
    EXPECT_EQ(project->MarkList()->GetTotalMarks(), marks) << "the older mark is still there";
    EXPECT_EQ(project->Undo()->CurRedo_Title(), QStringLiteral("Redo recording")) << "the redo list is kept";
}

} // namespace
