// Snapshot undo on a real project: the two lists and their titles, the limit of 100, a run of one
// special ID, undo and redo of every data type, a failed restore, and a moved event undone and redone.
#include "BusProbe.h"
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/MarkList_Class.h"
#include "project/Metronome_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/UndoData_Class.h"
#include "project/Undo_Class.h"
#include "xml/UTIL_XMLWrite.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_core::BusProbe;
using testing_core::ProjectTestBed;

namespace {

// Builds a small document for the fake events editor. The word passed in is the one difference
// between two states, so a comparison shows which of them was restored.
QString editorState(const char *selection)
{
    return QStringLiteral("<EventsEditor_UserCtrl>\r\n<Selection>str: %1</Selection>\r\n</EventsEditor_UserCtrl>\r\n")
        .arg(QLatin1String(selection));
}

// The audio layer starts once for the whole suite, while SetUp gives a test its own project with
// two events on the music channel. Channels are held by ID and looked up again where they are
// used, so no channel pointer has to survive an undo.
class UndoSnapshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override
    {
        project = bed.newProject();
        ASSERT_TRUE(project);
        music = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
        voice = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
        // The first event spans 1000 to 5000 ms and the second starts at 6000. Tests that move an
        // event use this first one, and its start of 1000 is the value they expect back.
        firstEvent = addEvent(music, 1000, 4000);
        addEvent(music, 6000, 2500);
        // The probe is attached after the events are added, so its counts start with what the test
        // itself does.
        probe = std::make_unique<BusProbe>(*project->MsgSender(), 20);
        // Cleared after the set-up edits, so that a later true comes from the undo calls under
        // test.
        project->wasModified = false;
    }

    int32_t addEvent(double channelID, double timePosMs, int32_t lengthMs)
    {
        return testing_core::addWaveEvent(*project, channelID, timePosMs, lengthMs, QStringLiteral("take"),
                                          QStringLiteral("take.wav"));
    }

    // The boxes of failed restores; the player bridge may report channels the engine refuses, which is
    // none of undo's business.
    int restoreErrors() const
    {
        // Text and icon must both match, so a box from another source does not count as a failed
        // restore.
        int n = 0;
        for (const corvanta::MessageBoxRequest &box : bed.ui.messageBoxes->shown)
            if (box.text == QStringLiteral("Error restoring state") && box.icon == corvanta::MsgIcon::Exclamation)
                ++n;
        return n;
    }

    void send(int32_t msg, MsgParametersClass &p) { project->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p); }

    // Moves by a distance, not to a position: 750 takes the event at 1000 ms to 1750. The channel
    // is fixed to music, so the ID must belong to an event there.
    void moveEvent(int32_t eventID, int32_t addMs)
    {
        MsgParametersClass p;
        p.wChannelClassID = music;
        p.EventID = eventID;
        p.Move_AddMS = addMs;
        send(Msg_EventEdit_MoveHorizontal, p);
    }

    void setVolume(double channelID, int32_t volumePercent)
    {
        MsgParametersClass p;
        p.wChannelClassID = channelID;
        p.newValue = volumePercent;
        send(Msg_ChannelEdit_Volume, p);
    }

    // Members are destroyed in reverse order: the probe, which was built on the project's message
    // sender, goes before the project pointer, and the bed goes last.
    ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::unique_ptr<BusProbe> probe;
    double music = 0;
    double voice = 0;
    int32_t firstEvent = 0;
};

TEST_F(UndoSnapshot, TitlesMoveBetweenTheListsAndANewEntryEmptiesRedo)
{
    Undo_Class &undo = *project->Undo();
    // With no entry in the list the getters answer an empty title and 0 for both IDs, not -1.
    // Callers may therefore ask without checking for an entry first.
    EXPECT_EQ(undo.CurUndo_Title(), QString());
    EXPECT_EQ(undo.CurUndo_SpecialID(), 0);
    EXPECT_EQ(undo.CurUndo_ChannelID(), 0);

    // Nothing to undo: the project still counts as modified, and nothing is sent.
    undo.Undo();
    EXPECT_TRUE(project->wasModified);
    EXPECT_TRUE(probe->seen.empty());
    project->wasModified = false;

    // Marks belong to no channel, so the channel ID is -1; the last -1 means the entry is not part
    // of a run.
    undo.AddUndo(QStringLiteral("add mark"), Undo_Class::DataType_Marks, -1, -1);
    EXPECT_EQ(undo.CurUndo_Title(), QStringLiteral("Undo add mark"));
    EXPECT_EQ(undo.CurRedo_Title(), QString());
    EXPECT_EQ(probe->count(Msg_Undo_Added), 1);
    EXPECT_EQ(probe->last(Msg_Undo_Added)->sender, Msg_AnonymousSender);
    EXPECT_TRUE(project->wasModified);

    undo.Undo();
    EXPECT_EQ(undo.CurUndo_Title(), QString());
    EXPECT_EQ(undo.CurRedo_Title(), QStringLiteral("Redo add mark"));
    EXPECT_EQ(probe->count(Msg_Undo_Applied), 1);
    // Still 1: undoing moves the entry to the redo list without announcing it as newly added.
    EXPECT_EQ(probe->count(Msg_Undo_Added), 1);

    undo.Redo();
    EXPECT_EQ(undo.CurUndo_Title(), QStringLiteral("Undo add mark"));
    EXPECT_EQ(undo.CurRedo_Title(), QString());

    // Leaves "add mark" waiting in the redo list, so the next AddUndo has something to discard.
    // Without this step the empty redo title below would prove nothing.
    undo.Undo();
    undo.AddUndo(QStringLiteral("move mark"), Undo_Class::DataType_Marks, -1, -1);
    EXPECT_EQ(undo.CurRedo_Title(), QString());
    undo.Undo();
    undo.Undo(); // the redo list held only "move mark": nothing older is left to undo
    EXPECT_EQ(undo.CurRedo_Title(), QStringLiteral("Redo move mark"));
    EXPECT_EQ(restoreErrors(), 0);
}

TEST_F(UndoSnapshot, HundredAndOneEntriesKeepTheNewestHundred)
{
    Undo_Class &undo = *project->Undo();
    // The loop runs from 0 to 100 inclusive, which is 101 entries. One more than the limit pushes
    // out the oldest, "edit 0".
    for (int i = 0; i <= 100; ++i)
        undo.AddUndo(QStringLiteral("edit %1").arg(i), Undo_Class::DataType_Marks, -1, -1);

    // 99 undos take off "edit 100" down to "edit 2", so "edit 1" must be on top as the last one
    // left.
    for (int i = 0; i < 99; ++i)
        undo.Undo();
    EXPECT_EQ(undo.CurUndo_Title(), QStringLiteral("Undo edit 1"));
    undo.Undo();
    EXPECT_EQ(undo.CurUndo_Title(), QString());
    // One call too many on the empty list: the redo title stays at "edit 1" and no message goes
    // out, which keeps the count at 99 + 1 = 100.
    undo.Undo();
    EXPECT_EQ(undo.CurRedo_Title(), QStringLiteral("Redo edit 1"));
    EXPECT_EQ(probe->count(Msg_Undo_Applied), 100);
}

TEST_F(UndoSnapshot, ARunOfOneSpecialIdOnOneChannelMakesOneEntry)
{
    Undo_Class &undo = *project->Undo();
    // Both volumes are read before the drag, so the test does not depend on the default of a new
    // channel.
    const int32_t musicVolume = project->Chn_GetChannelClassObj_by_ID(music)->volume;
    const int32_t voiceVolume = project->Chn_GetChannelClassObj_by_ID(voice)->volume;

    // The strips' rule: a new entry only when the newest one is not of this run (ID 10) on this channel.
    const auto dragStep = [&](double channelID, int32_t volumePercent) {
        if (undo.CurUndo_SpecialID() != 10 || undo.CurUndo_ChannelID() != channelID)
            undo.AddUndo(QStringLiteral("change channel properties"), Undo_Class::DataType_ChannelProperties, channelID, 10);
        // The volume changes after the snapshot is taken. In the opposite order the entry would
        // hold the first step's value instead of the one before the drag.
        setVolume(channelID, volumePercent);
    };
    // Volumes 41 to 60. The first step finds special ID 0 and adds an entry; the other 19 find ID
    // 10 on the music channel and add none.
    for (int step = 1; step <= 20; ++step)
        dragStep(music, 40 + step);
    EXPECT_EQ(probe->count(Msg_Undo_Added), 1);
    // The newest entry has ID 10 but belongs to the music channel, so the first voice step adds a
    // second entry and the next four join it.
    for (int step = 1; step <= 5; ++step)
        dragStep(voice, 10 + step);
    EXPECT_EQ(probe->count(Msg_Undo_Added), 2);

    undo.Undo();
    EXPECT_EQ(project->Chn_GetChannelClassObj_by_ID(voice)->volume, voiceVolume);
    // The music channel keeps its last dragged value, 40 + 20 = 60, because the undone entry
    // covers the voice channel alone.
    EXPECT_EQ(project->Chn_GetChannelClassObj_by_ID(music)->volume, 60);
    // One undo takes back 20 steps, since the entry was made before the first of them.
    undo.Undo();
    EXPECT_EQ(project->Chn_GetChannelClassObj_by_ID(music)->volume, musicVolume);
    EXPECT_EQ(undo.CurUndo_Title(), QString());
}

// Each type's own document after the change comes back after Undo, and the changed one after Redo; the
// editor's state travels with types 0 and 4 only.
TEST_F(UndoSnapshot, UndoThenRedoOfEachTypeRestoresTheSameDocument)
{
    // The document and the change are functions because they must run against the project that
    // SetUp creates for the case, not the one in place when the table is built. channelBound
    // chooses between the music channel's ID and -1.
    struct Case {
        const char *name;
        int32_t type;
        bool channelBound;
        std::function<QString()> document;
        std::function<void()> change;
    };
    // A lookup at the time of the call: the project differs from case to case, so a pointer taken
    // here would belong to the wrong one.
    const auto channel = [&] { return project->Chn_GetChannelClassObj_by_ID(music); };
    const Case cases[] = {
        {"events of a channel", Undo_Class::DataType_ChannelEvents, true, [&] { return channel()->CDC->GetXMLData(); },
         [&] { moveEvent(firstEvent, 750); }},
        {"channel properties", Undo_Class::DataType_ChannelProperties, true, [&] { return channel()->GetXMLData(); },
         [&] { setVolume(music, 17); }},
        {"marks", Undo_Class::DataType_Marks, false, [&] { return project->MarkList()->GetXMLData(); },
         [&] {
             MsgParametersClass p;
             p.Mark_TimePos = 2000;
             p.Mark_Title = QStringLiteral("Chorus");
             send(Msg_AddMark, p);
         }},
        {"effect chains", Undo_Class::DataType_ChannelFX, true, [&] { return channel()->FXChannelContainerOBJ->GetXMLData(); },
         [&] {
             MsgParametersClass p;
             p.wChannelClassID = music;
             send(Msg_FX_AddFXChain, p);
         }},
        {"whole project", Undo_Class::DataType_Project, false, [&] { return project->GetXMLData(); },
         [&] {
             MsgParametersClass p;
             p.wChannelClassID = voice;
             send(Msg_DeleteChannel, p);
         }},
        {"metronome", Undo_Class::DataType_Metronome, false, [&] { return project->Metronome()->GetXMLData(); },
         [&] {
             // The metronome is changed by loading a document that holds just the interval. A
             // failed ASSERT leaves this lambda but not the test; the check that the document
             // changed then stops the case.
             UTIL_XMLWrite w;
             w.SetMasterTag(QStringLiteral("Metronome_Class"));
             w.Add_Element(QStringLiteral("wMetronome_TimeMs"), 500.0);
             ASSERT_TRUE(project->Metronome()->LoadXMLData(w.GetXMLString(), true));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called again by hand so that a case starts with an empty undo history and a new probe.
        // The bed is not rebuilt, so its editor state and load list are reset below.
        SetUp();
        const bool withEditor = c.type == Undo_Class::DataType_ChannelEvents || c.type == Undo_Class::DataType_Project;
        // Must be set before AddUndo, which takes the editor's state along with the project data
        // for the types that carry it.
        bed.ui.eventsEditor->state = editorState("before");
        bed.ui.eventsEditor->loaded.clear();
        const QString before = c.document();

        project->Undo()->AddUndo(QStringLiteral("edit"), c.type, c.channelBound ? music : -1, -1);
        c.change();
        // The editor changes after the edit too. Undo has to pick up this state for the redo entry
        // before it restores the older one.
        bed.ui.eventsEditor->state = editorState("after");
        const QString after = c.document();
        // If the change did nothing, the comparisons after Undo and Redo would pass without
        // testing anything.
        ASSERT_NE(after, before);

        project->Undo()->Undo();
        EXPECT_EQ(c.document(), before);
        // For types without editor state the undo must leave the editor alone, so it still shows
        // "after".
        EXPECT_EQ(bed.ui.eventsEditor->state, withEditor ? editorState("before") : editorState("after"));
        ASSERT_NE(probe->last(Msg_Undo_Applied), nullptr);
        EXPECT_EQ(probe->last(Msg_Undo_Applied)->record.Undo_DataType, c.type);
        EXPECT_EQ(probe->last(Msg_Undo_Applied)->record.wChannelClassID, c.channelBound ? music : -1);

        project->Undo()->Redo();
        EXPECT_EQ(c.document(), after);
        EXPECT_EQ(bed.ui.eventsEditor->state, editorState("after"));
        // One load for the undo and one for the redo; the other types must not touch the editor at
        // all.
        EXPECT_EQ(bed.ui.eventsEditor->loaded.size(), withEditor ? 2 : 0);
        EXPECT_EQ(restoreErrors(), 0);
    }
}

TEST_F(UndoSnapshot, MetronomeUndoRestoresTheIntervalAlone)
{
    Metronome_Class &metronome = *project->Metronome();
    const double intervalMs = metronome.Metronome_TimeMs();
    // The opposite of the current value, so that an undo which restored the whole document would
    // be noticed.
    const bool enabled = !metronome.Metronome_Enabled();
    project->Undo()->AddUndo(QStringLiteral("change metronome BPM"), Undo_Class::DataType_Metronome, -1, 50);

    // A whole document with everything changed; only the interval may come back.
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Metronome_Class"));
    w.Add_Element(QStringLiteral("wMetronome_Enabled"), enabled);
    w.Add_Element(QStringLiteral("wMetronome_TimeMs"), intervalMs + 100);
    w.Add_Element(QStringLiteral("wMetronome_Volume"), 40);
    ASSERT_TRUE(metronome.LoadXMLData(w.GetXMLString(), false));
    const QString changed = metronome.GetXMLData();

    project->Undo()->Undo();
    EXPECT_EQ(metronome.Metronome_TimeMs(), intervalMs);
    EXPECT_EQ(metronome.Metronome_Enabled(), enabled);
    EXPECT_EQ(metronome.Metronome_Volume(), 40);
    // The redo brings back interval + 100. The flag and the volume of 40 were left in place by the
    // undo, so the whole document matches again.
    project->Undo()->Redo();
    EXPECT_EQ(metronome.GetXMLData(), changed);
}

TEST_F(UndoSnapshot, AFailedRestoreIsReportedStillSends10000AndRedoHoldsTheStateBeforeIt)
{
    // Channel events are a type that carries editor state, so a refusing editor makes this restore
    // fail.
    project->Undo()->AddUndo(QStringLiteral("move event"), Undo_Class::DataType_ChannelEvents, music, -1);
    moveEvent(firstEvent, 500);
    const QString moved = project->GetXMLData();

    bed.ui.eventsEditor->refuseLoads = true;
    project->Undo()->Undo();
    EXPECT_EQ(restoreErrors(), 1);
    ASSERT_EQ(probe->count(Msg_Undo_Applied), 1);
    EXPECT_EQ(probe->last(Msg_Undo_Applied)->record.Undo_DataType, Undo_Class::DataType_ChannelEvents);
    EXPECT_EQ(probe->last(Msg_Undo_Applied)->record.wChannelClassID, music);
    // The entry moves to the redo list even though its restore failed, so the same failure does
    // not block the entries below it.
    EXPECT_EQ(project->Undo()->CurUndo_Title(), QString());
    EXPECT_EQ(project->Undo()->CurRedo_Title(), QStringLiteral("Redo move event"));

    bed.ui.eventsEditor->refuseLoads = false;
    // The redo entry was filled before the failed restore began, so it brings back the moved event
    // whatever that restore had already altered.
    project->Undo()->Redo();
    EXPECT_EQ(project->GetXMLData(), moved);
}

TEST_F(UndoSnapshot, AChannelThatIsGoneFailsTheRestoreAndCannotBeSnapshotted)
{
    Undo_Class &undo = *project->Undo();
    // Made while the voice channel still exists, so this entry is accepted; deleting the channel
    // afterwards is what makes it impossible to restore.
    undo.AddUndo(QStringLiteral("change channel properties"), Undo_Class::DataType_ChannelProperties, voice, 10);
    MsgParametersClass p;
    p.wChannelClassID = voice;
    send(Msg_DeleteChannel, p);

    // Nothing could ever restore a snapshot of a channel that does not exist: no entry, no 10001.
    undo.AddUndo(QStringLiteral("change channel properties"), Undo_Class::DataType_ChannelProperties, voice, -1);
    EXPECT_EQ(probe->count(Msg_Undo_Added), 1);
    // The refused entry had special ID -1, so reading 10 shows that the first entry is still on
    // top.
    EXPECT_EQ(undo.CurUndo_SpecialID(), 10);

    undo.Undo();
    EXPECT_EQ(restoreErrors(), 1);
    // The applied message goes out after a failed restore as well.
    EXPECT_EQ(probe->count(Msg_Undo_Applied), 1);
}

TEST_F(UndoSnapshot, AnUndoOfAMovedEventAndARedoGiveBackTheSameProjectDocument)
{
    const QString before = project->GetXMLData();
    project->Undo()->AddUndo(QStringLiteral("move event"), Undo_Class::DataType_ChannelEvents, music, -1);
    moveEvent(firstEvent, 3000); // past the second event, so the order of the store changes too
    const QString moved = project->GetXMLData();
    ASSERT_NE(moved, before);

    project->Undo()->Undo();
    EXPECT_EQ(project->GetXMLData(), before);
    EXPECT_EQ(project->util_GetEvent_TimePos(music, firstEvent), 1000);
    project->Undo()->Redo();
    EXPECT_EQ(project->GetXMLData(), moved);
    // 1000 + 3000 ms: the redo restores the position itself and does not add the distance a second
    // time.
    EXPECT_EQ(project->util_GetEvent_TimePos(music, firstEvent), 4000);
}

// The setters accept one value. A second call shows a message box and changes nothing, which keeps
// a stored snapshot from being altered later.
TEST(UndoData, ASecondAssignmentIsRefusedAndTheFirstValueStays)
{
    testing_core::FakeUi ui;
    UndoData_Class entry;
    struct Case {
        std::function<void(int)> set;
        std::function<bool(int)> holds;
        const char *refusal;
    };
    // One entry serves the whole table because the cases touch different fields. Numbers are
    // turned into text for the string fields, so 1 and 2 work as the first and second value
    // everywhere.
    const Case cases[] = {
        {[&](int v) { entry.SetTitle(QString::number(v)); }, [&](int v) { return entry.Title() == QString::number(v); },
         "Undo_Class::Title\r\nTitle already set"},
        {[&](int v) { entry.SetUndoDataType(v); }, [&](int v) { return entry.UndoDataType() == v; },
         "Undo_Class::UndoDataType\r\nType already set"},
        {[&](int v) { entry.Set_wChannelClassID(v); }, [&](int v) { return entry.wChannelClassID() == v; },
         "Undo_Class::wChannelClassID\r\nChannel already set"},
        {[&](int v) { entry.SetSpecialID(v); }, [&](int v) { return entry.SpecialID() == v; },
         "Undo_Class::SpecialID\r\nSpecial ID already set"},
        {[&](int v) { entry.SetXMLData(QString::number(v)); }, [&](int v) { return entry.XMLData() == QString::number(v); },
         "Undo_Class::XMLData\r\nData already set"},
        {[&](int v) { entry.SetEventsEditorXMLData(QString::number(v)); },
         [&](int v) { return entry.EventsEditorXMLData() == QString::number(v); }, "Undo_Class::EventsEditorXMLData\r\nData already set"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        // Emptied per case, so the single box expected below must come from this case's second
        // assignment.
        ui.messageBoxes->shown.clear();
        c.set(1);
        EXPECT_TRUE(ui.messageBoxes->shown.empty());
        c.set(2);
        EXPECT_TRUE(c.holds(1));
        ASSERT_EQ(ui.messageBoxes->shown.size(), 1u);
        EXPECT_EQ(ui.messageBoxes->shown[0].text, QString::fromLatin1(c.refusal));
    }
}

// Entries keep their documents compressed; what comes back must be the very text stored, whatever it
// holds: nothing, CR LF, letters beyond Latin-1 and beyond the first plane, or a lone surrogate that
// UTF-8 cannot carry.
TEST(UndoData, DocumentsComeBackExactly)
{
    testing_core::FakeUi ui;
    QString large;
    // arg replaces both places marked %1, which gives well over a million characters, enough to
    // test a long document as well as the short ones.
    for (int i = 0; i < 20000; ++i)
        large += QStringLiteral("<EventData item=\"%1\"><Title>Take %1</Title></EventData>\r\n").arg(i);
    // QString stores the guitar sign U+1F3B8 as the pair 0xD83C 0xDFB8. The next text carries the
    // first half alone, and the one after it is a lone second-half unit, so a plain trip through
    // UTF-8 would lose both.
    const QString texts[] = {
        QString(),
        QStringLiteral("<A>\r\n<B>1</B>\r\n</A>\r\n"),
        QStringLiteral("<Title>Caf\u00e9 \u65e5\u672c \U0001F3B8</Title>"),
        QStringLiteral("<Title>half ") + QChar(0xD83C) + QStringLiteral(" pair</Title>"),
        QString(1, QChar(0xDC00)),
        large,
    };
    for (const QString &text : texts) {
        // A new entry for each text, since the setters refuse a second value.
        UndoData_Class entry;
        entry.SetXMLData(text);
        entry.SetEventsEditorXMLData(text);
        // QString treats null and empty as equal, so the first text checks for no content, not for
        // nullness. The failure message is cut to 40 characters to keep the large document out of
        // the log.
        EXPECT_EQ(entry.XMLData(), text) << text.left(40).toStdString();
        EXPECT_EQ(entry.EventsEditorXMLData(), text);
    }
}

} // namespace
