// The metronome setup dialog: opening shows the metronome and changes nothing, a BPM drag makes one
// undo entry, other senders move the sliders, a non-audio click file is refused, a closed dialog
// follows nothing, and the test's beats and what stops them.
#include "MainWindowTestBed.h"
#include "TestShots.h"

#include "BusProbe.h"
#include "audio_fixtures.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "frmMetronomeSetup.h"
#include "imgButton.h"
#include "project/Metronome_Class.h"
#include "project/Undo_Class.h"

#include <QAction>
#include <QPointer>
#include <QMenu>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

// Each test works on a fresh fixture with its own window and project. Some tests build the dialog
// as a local object, others open it from the window's menu. Both kinds judge it by the project's
// metronome, its undo list and the messages on its bus.
class MetronomeSetup : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take a loaded
    // project for granted.
    void SetUp() override { ASSERT_TRUE(bed.window->Form_Load(QString())); }
    // Asks for the current project on each call, so after New or Open it gives the new project's
    // metronome. A test that needs the earlier one has to hold that project itself.
    std::shared_ptr<Metronome_Class> metronome() const { return CurrentProject()->Metronome(); }
    MsgSenderClass &bus() const { return *CurrentProject()->MsgSender(); }
    // Another window changes the metronome.
    void sendFromElsewhere(int32_t msg, double value)
    {
        // Interval and volume both travel in newValue, the interval in milliseconds. The click
        // file's path goes in newValueString instead.
        MsgParametersClass change;
        change.newValue = value;
        bus().SendMsg(-1, msg, change);
    }
    // Metronome > Setup... as the user picks it.
    void pickSetup()
    {
        // The item is found by its exact text, so renaming it in the menu makes this helper fail.
        for (QAction *item : bed.window->menu(QStringLiteral("Metronome"))->actions()) {
            if (item->text() == QStringLiteral("Setup...")) {
                item->trigger();
                return;
            }
        }
        // This failure does not end the test, so callers still check the dialog pointer before
        // they use it.
        ADD_FAILURE() << "no Setup... item";
    }
    // Dialogs and probes local to a test body are destroyed before this member, so the window and
    // its project outlive them.
    MainWindowTestBed bed;
};

TEST_F(MetronomeSetup, OpeningShowsTheMetronomeAndChangesNothing)
{
    struct Row {
        double intervalMs;
        int shownBpm;
    };
    // Shown BPM is 60000 divided by the interval, as a whole number: 60000 / 700 = 85.7 shows 86,
    // and 60000 / 960 = 62.5 shows 62, not 63. These rounded rows matter because a dialog that
    // wrote its slider's value back on opening would turn 700 ms into about 697.7.
    for (const Row row : {Row{700, 86}, Row{750, 80}, Row{960, 62}, Row{2000, 30}}) {
        SCOPED_TRACE(row.intervalMs);
        sendFromElsewhere(Msg_Metronome_Interval, row.intervalMs);
        ASSERT_EQ(metronome()->Metronome_TimeMs(), row.intervalMs);
        // Made after the interval was sent and before the dialog is built, so whatever it records
        // comes from the opening.
        testing_core::BusProbe probe(bus(), 1000);
        frmMetronomeSetup dialog;
        EXPECT_EQ(dialog.bpmBar()->value(), row.shownBpm);
        EXPECT_EQ(dialog.bpmLabel()->text(), QString::number(row.shownBpm));
        EXPECT_EQ(dialog.volumeBar()->value(), metronome()->Metronome_Volume());
        EXPECT_EQ(dialog.filePathBox()->text(), metronome()->Metronome_FilePath());
        EXPECT_TRUE(probe.seen.empty()) << "opening sent a message";
        EXPECT_EQ(metronome()->Metronome_TimeMs(), row.intervalMs);
    }
}

TEST_F(MetronomeSetup, ABpmDragMakesOneUndoEntryThatRestoresTheInterval)
{
    sendFromElsewhere(Msg_Metronome_Interval, 750);
    frmMetronomeSetup dialog;
    const std::shared_ptr<Undo_Class> undo = CurrentProject()->Undo();
    // The slider passes 81, 94, 107 and 120, four changes as in one drag.
    for (int bpm = 81; bpm <= 120; bpm += 13)
        dialog.bpmBar()->setValue(bpm);
    dialog.bpmBar()->setValue(120);
    // 60000 / 120 = 500 ms.
    EXPECT_DOUBLE_EQ(metronome()->Metronome_TimeMs(), 500);
    EXPECT_EQ(undo->CurUndo_Title(), QStringLiteral("Undo change metronome BPM"));
    EXPECT_EQ(dialog.bpmLabel()->text(), QStringLiteral("120"));
    dialog.volumeBar()->setValue(35); // no undo entry of its own
    EXPECT_EQ(metronome()->Metronome_Volume(), 35);
    // A single undo has to go from 500 straight back to 750. With an entry for each step it would
    // stop at the interval for 107 BPM, about 561 ms.
    undo->Undo();
    EXPECT_DOUBLE_EQ(metronome()->Metronome_TimeMs(), 750);
    EXPECT_EQ(dialog.bpmBar()->value(), 80) << "follows the undo";
    undo->Undo(); // nothing older of the metronome's: the interval stays
    EXPECT_DOUBLE_EQ(metronome()->Metronome_TimeMs(), 750);
}

TEST_F(MetronomeSetup, FollowsOtherSendersWhileOpenAndNothingOnceClosed)
{
    sendFromElsewhere(Msg_Metronome_Interval, 750);
    frmMetronomeSetup dialog;
    dialog.show();
    // The probe starts after the dialog is open, so its counts cover the two messages below and
    // anything the dialog sends in reply. An echo would make a count 2.
    testing_core::BusProbe probe(bus(), 1);
    sendFromElsewhere(Msg_Metronome_Interval, 500);
    sendFromElsewhere(Msg_Metronome_Volume, 40);
    EXPECT_EQ(dialog.bpmBar()->value(), 120);
    EXPECT_EQ(dialog.volumeBar()->value(), 40);
    EXPECT_EQ(probe.count(Msg_Metronome_Interval), 1) << "the slider's move was not sent back";
    EXPECT_EQ(probe.count(Msg_Metronome_Volume), 1);

    // Closing hides the dialog but the local object lives on, so its sliders can still be read.
    // Had it gone on following, they would show 60 and 70.
    dialog.close();
    sendFromElsewhere(Msg_Metronome_Interval, 1000);
    sendFromElsewhere(Msg_Metronome_Volume, 70);
    EXPECT_EQ(dialog.bpmBar()->value(), 120);
    EXPECT_EQ(dialog.volumeBar()->value(), 40);
}

TEST_F(MetronomeSetup, AClickFileThatIsNotAudioIsRefusedAndTheOldOneKept)
{
    const QString click = bed.path(QStringLiteral("click.wav"));
    ASSERT_TRUE(testing_fixtures::writeWav(click.toStdString(), testing_fixtures::tone(44100, 2, 0.05, 1000)));
    bed.writeFile(QStringLiteral("notes.txt"), "not audio");
    frmMetronomeSetup dialog;
    // The file dialog's answer must be in place before the click that asks for it.
    bed.ui.fileDialogs->openAnswers = {click};
    dialog.loadButton()->click();
    ASSERT_EQ(metronome()->Metronome_FilePath(), click);
    EXPECT_EQ(dialog.filePathBox()->text(), click);
    EXPECT_EQ(bed.ui.fileDialogs->titles.back(), QStringLiteral("Add audio file"));

    struct Row {
        const char *name;
        QString typed;
        QString box;
    };
    const Row rows[] = {
        {"not audio", bed.path(QStringLiteral("notes.txt")), QStringLiteral("Invalid file")},
        {"missing", bed.path(QStringLiteral("gone.wav")), QStringLiteral("File not found")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for each row, so that boxTexts() holds just the box this row caused.
        bed.ui.messageBoxes->shown.clear();
        dialog.filePathBox()->setText(row.typed);
        // Setting the text does not submit it; the Return key does, as when a user types a path.
        QTest::keyClick(dialog.filePathBox(), Qt::Key_Return);
        EXPECT_EQ(bed.boxTexts(), QStringList{row.box});
        EXPECT_EQ(metronome()->Metronome_FilePath(), click);
    }
    testshots::save(&dialog, QStringLiteral("metronome_setup"));
}

// The test clicks once at once and then once a beat, by its timer; the test steps the beats itself.
TEST_F(MetronomeSetup, TheTestClicksEveryBeatUntilStoppedAndWarnsWithoutAClick)
{
    frmMetronomeSetup dialog;
    dialog.show();
    // Without a loaded click the button must warn and stay on Test. The branch then sets a click
    // file over the bus, so the rest of the test starts with a stream either way.
    if (metronome()->Metronome_StreamHandle() == 0) {
        dialog.testButton()->click();
        EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Invalid audio file")});
        EXPECT_EQ(dialog.testButton()->text(), QStringLiteral("Test"));
        const QString click = bed.path(QStringLiteral("click.wav"));
        ASSERT_TRUE(testing_fixtures::writeWav(click.toStdString(), testing_fixtures::tone(44100, 2, 0.05, 1000)));
        MsgParametersClass file;
        file.newValueString = click;
        bus().SendMsg(-1, Msg_Metronome_File, file);
    }
    ASSERT_NE(metronome()->Metronome_StreamHandle(), 0u);
    sendFromElsewhere(Msg_Metronome_Interval, 500);

    dialog.testButton()->click();
    EXPECT_TRUE(dialog.isTesting());
    EXPECT_EQ(dialog.testButton()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(dialog.testClicks(), 1) << "the first click sounds at once";
    ASSERT_TRUE(dialog.testTimer().isActive());
    EXPECT_EQ(dialog.testTimer().interval(), 500);
    dialog.testTick();
    dialog.testTick();
    EXPECT_EQ(dialog.testClicks(), 3);

    // A faster tempo shortens the wait already running; the beats after it keep the new interval.
    sendFromElsewhere(Msg_Metronome_Interval, 300);
    EXPECT_TRUE(dialog.testTimer().isActive());
    // The running wait is cut to what is left of the beat, which may be under 300 ms, so only an
    // upper bound holds here. The next tick sets the full 300.
    EXPECT_LE(dialog.testTimer().interval(), 300);
    dialog.testTick();
    EXPECT_EQ(dialog.testTimer().interval(), 300);
    // The clicks so far are the first one and three ticks made by hand, four in all, so a fifth
    // has to come from the timer. The long limit is for slow machines; the wait ends as soon as
    // the click is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.testClicks() >= 5; }, 60000)) << "the timer beats by itself";

    struct Row {
        const char *name;
        std::function<void()> stop;
    };
    const Row rows[] = {
        {"Play", [&] {
             MsgParametersClass play;
             bus().SendMsg(-1, Msg_Player_Play, play);
         }},
        {"Stop button", [&] { dialog.testButton()->click(); }},
        {"window closed", [&] { dialog.close(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The first row finds the test still running from above, where a click on the button would
        // stop it. Later rows start it again.
        if (!dialog.isTesting())
            dialog.testButton()->click();
        ASSERT_TRUE(dialog.isTesting());
        row.stop();
        EXPECT_FALSE(dialog.isTesting());
        EXPECT_FALSE(dialog.testTimer().isActive());
        EXPECT_EQ(dialog.testButton()->text(), QStringLiteral("Test"));
        const int clicks = dialog.testClicks();
        // A tick that arrives after the stop must not sound, so the handler is called by hand with
        // the timer already off.
        dialog.testTick();
        EXPECT_EQ(dialog.testClicks(), clicks) << "a stopped test plays nothing";
    }
}

TEST_F(MetronomeSetup, HelpShowsTheMetronomePage)
{
    frmMetronomeSetup dialog;
    emit dialog.helpButton()->Click();
    // F1 acts on its release, so no press is sent. With the help button's click above, that makes
    // two requests for the page.
    QTest::keyRelease(&dialog, Qt::Key_F1);
    ASSERT_EQ(bed.ui.help->shown.size(), 2u);
    for (const auto &shown : bed.ui.help->shown)
        EXPECT_TRUE(shown.first.endsWith(QStringLiteral("/help/html/metronome.html"))) << shown.first.toStdString();
    EXPECT_TRUE(QFile::exists(bed.ui.help->shown[0].first));
}

TEST_F(MetronomeSetup, SetupShowsTheOpenDialogAndAProjectsEndClosesIt)
{
    pickSetup();
    frmMetronomeSetup *open = bed.window->metronomeSetup();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isVisible());
    pickSetup();
    EXPECT_EQ(bed.window->metronomeSetup(), open) << "no second dialog";
    // Looks among the window's children too, where a second dialog would show up even if
    // metronomeSetup() still returned the first.
    EXPECT_EQ(bed.window->findChildren<frmMetronomeSetup *>().size(), 1);

    // Saved ahead of the loop, as the Open row needs a file to load.
    const QString saved = bed.savedProject(QStringLiteral("metronome"));
    const std::pair<const char *, std::function<void()>> ends[] = {
        {"New", [&] { bed.window->NewProject(); }},
        {"Open", [&] { ASSERT_TRUE(bed.window->OpenProject(saved)); }},
    };
    for (const auto &[name, end] : ends) {
        SCOPED_TRACE(name);
        // Needed in each round, since the end of the previous project closed the dialog.
        pickSetup();
        // The dialog may be deleted when its project ends, and QPointer then turns null instead of
        // dangling. The check below accepts either a deleted or a hidden dialog.
        QPointer<frmMetronomeSetup> before = bed.window->metronomeSetup();
        ASSERT_TRUE(before);
        end();
        EXPECT_EQ(bed.window->metronomeSetup(), nullptr);
        EXPECT_TRUE(!before || !before->isVisible()) << "the old project's dialog stays open";
    }

    // The dialog opened afterwards works on the new project, and the undo entry with it.
    pickSetup();
    frmMetronomeSetup *fresh = bed.window->metronomeSetup();
    ASSERT_NE(fresh, nullptr);
    const QString undoBefore = CurrentProject()->Undo()->CurUndo_Title();
    fresh->bpmBar()->setValue(100);
    // 60000 / 100 = 600 ms, and the undo below returns to 750, the interval this project was
    // opened with.
    EXPECT_DOUBLE_EQ(metronome()->Metronome_TimeMs(), 600);
    EXPECT_EQ(CurrentProject()->Undo()->CurUndo_Title(), QStringLiteral("Undo change metronome BPM"));
    CurrentProject()->Undo()->Undo();
    EXPECT_DOUBLE_EQ(metronome()->Metronome_TimeMs(), 750);
    EXPECT_EQ(CurrentProject()->Undo()->CurUndo_Title(), undoBefore);

    pickSetup();
    ASSERT_NE(bed.window->metronomeSetup(), nullptr);
    bed.window->close();
    EXPECT_EQ(bed.window->metronomeSetup(), nullptr) << "closing the window closes the dialog";
}

TEST_F(MetronomeSetup, ADialogThatOutlivesItsProjectLeavesTheNextOneAlone)
{
    // A dialog opened on its own, without the window to close it: File > New, then a BPM drag.
    const std::shared_ptr<ProjectFile_Class> old = CurrentProject();
    frmMetronomeSetup dialog;
    dialog.show();
    bed.window->NewProject();
    // Holding the old project in a shared pointer keeps it alive past New, so its metronome and
    // undo list can be checked at the end.
    ASSERT_NE(CurrentProject(), old);
    const QString undoBefore = CurrentProject()->Undo()->CurUndo_Title();
    dialog.bpmBar()->setValue(120);
    // The new project keeps its 750 ms; the drag to 120 BPM would have made it 500.
    EXPECT_DOUBLE_EQ(metronome()->Metronome_TimeMs(), 750);
    EXPECT_EQ(CurrentProject()->Undo()->CurUndo_Title(), undoBefore) << "an undo entry that does nothing";
    // The change and its undo entry stay together, on the project the dialog was opened on.
    EXPECT_DOUBLE_EQ(old->Metronome()->Metronome_TimeMs(), 500);
    EXPECT_EQ(old->Undo()->CurUndo_Title(), QStringLiteral("Undo change metronome BPM"));
}

} // namespace
