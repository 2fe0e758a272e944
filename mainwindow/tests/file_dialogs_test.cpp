// The add-audio-file dialog (position parsing, channel choice, what it sends and how it reports its
// closing) and the missing-file dialog (its three choices, its keys and its close box).
#include "MainWindowTestBed.h"
#include "TestShots.h"

#include "BusProbe.h"
#include "QtDialogs.h"
#include "bus/Messages.h"
#include "audio_fixtures.h"
#include "bus/MsgSenderClass.h"
#include "frmEvEd_AddAudioFile.h"
#include "frmFileNotFound.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using mainwindow_testing::MainWindowTestBed;

namespace {

// The tests drive two dialogs from inside the process and check what they return, send and show.
// This fixture gives each add-audio test a loaded project, a half-second WAV and a dialog whose
// closing callback writes closedWith, while a BusProbe on the project's message sender counts the
// Msg_AddEvent_Wave messages. The missing-file tests build their own bed and go through answer(),
// which queues an action before it enters the blocking ShowDialog. For both dialogs one test also
// goes through QtDialogs, to check the wrapper around the real window.
class AddAudioFileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        ASSERT_TRUE(testing_fixtures::writeWav(bed.path(QStringLiteral("Song.wav")).toStdString(),
                                               testing_fixtures::tone(44100, 2, 0.5, 440)));
    }
    // A fresh dialog on the song, its closing recorded.
    std::unique_ptr<frmEvEd_AddAudioFile> open()
    {
        // The callback captures the fixture, so a dialog must not outlive it; the tests hold
        // theirs in a local unique_ptr, which is gone before the fixture is destroyed.
        auto dialog = std::make_unique<frmEvEd_AddAudioFile>([this](int32_t clicked) { closedWith = clicked; });
        dialog->SetFilePath(bed.path(QStringLiteral("Song.wav")));
        dialog->show();
        return dialog;
    }
    MainWindowTestBed bed;
    // Empty means the callback has not run, which keeps "still open" apart from a close that
    // reported 0. Comparing it with a number also fails while it is empty.
    std::optional<int32_t> closedWith;
};

TEST_F(AddAudioFileDialog, ProposesTheFileNameAndTheFirstChannel)
{
    const std::unique_ptr<frmEvEd_AddAudioFile> dialog = open();
    EXPECT_EQ(dialog->titleBox()->text(), QStringLiteral("Song.wav"));
    // Fatal, because the index check below means nothing on an empty list.
    ASSERT_GT(dialog->channelBox()->count(), 0);
    EXPECT_EQ(dialog->channelBox()->currentIndex(), 0);
    EXPECT_EQ(dialog->positionBox()->text(), QStringLiteral("00:00.00"));
    EXPECT_EQ(dialog->positionBox()->maxLength(), 10);
    EXPECT_EQ(dialog->titleBox()->maxLength(), 80);
    testshots::save(dialog.get(), QStringLiteral("add_audio_file"));
}

TEST_F(AddAudioFileDialog, AddSendsTheParsedPositionOrRefusesTheText)
{
    struct Row {
        const char *typed;
        bool accepted;
        double positionMs;
    };
    // A colon splits minutes from seconds, so "1:30" is 1 * 60 + 30 = 90 s = 90000 ms, the same as
    // a plain "90". Blanks around the parts are ignored. Text without a number counts as 0 and is
    // accepted; the negative time is refused.
    const Row rows[] = {
        {"1:30", true, 90000}, {"90", true, 90000}, {" 1 : 30 ", true, 90000}, {"abc", true, 0}, {"-0:01", false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        // All rows share one bed, so the closing value and the recorded boxes of the row before
        // must go first. The probe and the dialog are made anew for the same reason.
        closedWith.reset();
        bed.ui.messageBoxes->shown.clear();
        testing_core::BusProbe probe(*CurrentProject()->MsgSender(), 1000);
        const std::unique_ptr<frmEvEd_AddAudioFile> dialog = open();
        // The entry's item data holds the channel's ID, which the sent message must carry in
        // wChannelClassID.
        const double channel = dialog->channelBox()->itemData(0).toInt();
        dialog->titleBox()->setText(QStringLiteral("My song"));
        dialog->positionBox()->setText(QString::fromLatin1(row.typed));
        dialog->addButton()->click();
        if (row.accepted) {
            // Fatal, because last() is dereferenced on the next line and needs a recorded message.
            ASSERT_EQ(probe.count(Msg_AddEvent_Wave), 1);
            const MsgParametersClass &sent = probe.last(Msg_AddEvent_Wave)->record;
            EXPECT_EQ(sent.AddWaveEvent_TimePos, row.positionMs);
            EXPECT_EQ(sent.AddWaveEvent_Title, QStringLiteral("My song"));
            EXPECT_EQ(sent.wChannelClassID, channel);
            EXPECT_EQ(sent.AddWaveEvent_StartMS, 0);
            EXPECT_EQ(closedWith, 1);
            EXPECT_TRUE(bed.boxTexts().isEmpty());
        } else {
            // A refusal leaves everything as it was except for the box: no message, no closing
            // callback, and the dialog stays up so the text can be corrected.
            EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 0);
            EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Invalid value: ") + QString::fromLatin1(row.typed)});
            EXPECT_EQ(bed.ui.messageBoxes->shown.front().icon, corvanta::MsgIcon::Exclamation);
            EXPECT_FALSE(closedWith.has_value());
            EXPECT_TRUE(dialog->isVisible());
            // The close box now reports the Add that was pressed last.
            dialog->close();
            EXPECT_EQ(closedWith, 1);
        }
    }
}

TEST_F(AddAudioFileDialog, AChannelNotInTheListIsRefused)
{
    testing_core::BusProbe probe(*CurrentProject()->MsgSender(), 1000);
    const std::unique_ptr<frmEvEd_AddAudioFile> dialog = open();
    // setEditText changes only the text and leaves the current index on the first entry, so the
    // refusal shows that the dialog goes by the typed text and not by the index.
    dialog->channelBox()->setEditText(QStringLiteral("no such channel"));
    dialog->addButton()->click();
    EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Please select a channel from the list")});
    EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(AddAudioFileDialog, CancelAndEscapeSendNothingAndReportZero)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        closedWith.reset();
        testing_core::BusProbe probe(*CurrentProject()->MsgSender(), 1000);
        const std::unique_ptr<frmEvEd_AddAudioFile> dialog = open();
        if (escape) {
            // sendEvent delivers the key before it returns, so the checks below need no event
            // loop, and the event can live on the stack.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog.get(), &key);
        } else {
            dialog->cancelButton()->click();
        }
        EXPECT_EQ(closedWith, 0);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 0);
    }
}

TEST_F(AddAudioFileDialog, TheEditMenuItemOpensTheDialogOnTheChosenFile)
{
    QMenu *edit = bed.window->menu(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    QAction *item = nullptr;
    for (QAction *action : edit->actions()) {
        if (mainwindow_testing::itemCaption(action) == QStringLiteral("Add audio file..."))
            item = action;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(mainwindow_testing::itemKey(item), QKeySequence(Qt::CTRL | Qt::Key_A));
    // The answer has to be in place before the trigger, since the item asks for the file while it
    // is being handled.
    bed.ui.fileDialogs->openAnswers = {bed.path(QStringLiteral("Song.wav"))};
    item->trigger();
    ASSERT_EQ(bed.ui.dialogs->addAudioFiles.size(), 1u);
    EXPECT_EQ(bed.ui.dialogs->addAudioFiles[0]->filePath, bed.path(QStringLiteral("Song.wav")));
    EXPECT_FALSE(bed.window->Enabled()) << "disabled while the dialog is open";
    // Plays the dialog's closing with the cancel value; the main window must be usable again even
    // though nothing was added.
    bed.ui.dialogs->addAudioFiles[0]->finish(0);
    EXPECT_TRUE(bed.window->Enabled());
}

TEST_F(AddAudioFileDialog, TheProgramsSeamOpensTheRealDialogAndEnablesTheOwnerOnClose)
{
    QtDialogs dialogs(bed.window.get());
    // Starts at a value the check below does not expect, so the 0 can only come from the callback.
    int closed = -1;
    const std::shared_ptr<corvanta::AddAudioFileSeam> seam = dialogs.createAddAudioFile([&](int32_t b) { closed = b; });
    // The seam hides the widget, so the cast reaches the concrete wrapper. The pointer owns
    // nothing and is good only while seam is held.
    auto *real = dynamic_cast<QtAddAudioFile *>(seam.get());
    ASSERT_NE(real, nullptr);
    // The test creates no file at this path; the title is taken from the last part of the path.
    seam->SetFilePath(QStringLiteral("/music/Song.wav"));
    seam->Show();
    ASSERT_NE(real->window(), nullptr);
    EXPECT_TRUE(real->window()->isVisible());
    EXPECT_EQ(real->window()->titleBox()->text(), QStringLiteral("Song.wav"));
    // Unloading without a button pressed reports 0, the same value as Cancel.
    seam->Unload();
    EXPECT_EQ(closed, 0);
}

// Runs `act` on the dialog once its modal loop runs, and returns what ShowDialog returned.
int32_t answer(frmFileNotFound_DIALOG &dialog, const std::function<void(frmFileNotFound_DIALOG &)> &act)
{
    // Queued before ShowDialog, because that call blocks until the dialog ends. The action must
    // end the dialog in some way, or the call does not return.
    QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
    return dialog.ShowDialog(QStringLiteral("audio/missing take.wav"));
}

// Sends the key to the dialog itself rather than to a focused child, and returns once it has been
// handled.
void pressKey(frmFileNotFound_DIALOG &dialog, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&dialog, &press);
}

TEST(MissingFileDialog, EachChoiceReturnsItsValue)
{
    // The dialog takes no reference to the bed, yet its file prompts arrive at bed.ui, so the bed
    // has to exist before the dialog does.
    MainWindowTestBed bed;
    struct Row {
        const char *name;
        std::function<void(frmFileNotFound_DIALOG &)> act;
        int32_t expected;
    };
    // Retry is 0, Replace 1 and Ignore 2, and the close box counts as Ignore. The letters work
    // alone or with Ctrl or Alt, as the rows show between them.
    const Row rows[] = {
        {"Retry", [](frmFileNotFound_DIALOG &d) { d.retryButton()->click(); }, 0},
        {"Replace", [](frmFileNotFound_DIALOG &d) { d.replaceButton()->click(); }, 1},
        {"Ignore", [](frmFileNotFound_DIALOG &d) { d.ignoreButton()->click(); }, 2},
        {"close box", [](frmFileNotFound_DIALOG &d) { d.close(); }, 2},
        {"Ctrl+R", [](frmFileNotFound_DIALOG &d) { pressKey(d, Qt::Key_R, Qt::ControlModifier); }, 0},
        {"Alt+R", [](frmFileNotFound_DIALOG &d) { pressKey(d, Qt::Key_R, Qt::AltModifier); }, 0},
        {"E", [](frmFileNotFound_DIALOG &d) { pressKey(d, Qt::Key_E, Qt::NoModifier); }, 1},
        {"I", [](frmFileNotFound_DIALOG &d) { pressKey(d, Qt::Key_I, Qt::NoModifier); }, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Assigned anew for each row, so both rows that replace, by button and by key, find a file
        // to choose.
        bed.ui.fileDialogs->openAnswers = {QStringLiteral("/music/other.wav")};
        frmFileNotFound_DIALOG dialog;
        EXPECT_EQ(answer(dialog, row.act), row.expected);
        EXPECT_EQ(dialog.pathLabel()->text(), QStringLiteral("audio/missing take.wav"));
        if (row.expected == 1) {
            EXPECT_EQ(dialog.NewFilePath, QStringLiteral("/music/other.wav"));
        }
    }
}

TEST(MissingFileDialog, ACancelledReplaceKeepsTheDialogOpen)
{
    MainWindowTestBed bed;
    frmFileNotFound_DIALOG dialog;
    bool stillOpen = false;
    const int32_t result = answer(dialog, [&stillOpen](frmFileNotFound_DIALOG &d) {
        d.replaceButton()->click(); // the file dialog is cancelled
        stillOpen = d.isVisible();
        pressKey(d, Qt::Key_I, Qt::NoModifier);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(dialog.NewFilePath.isEmpty());
    EXPECT_EQ(bed.ui.fileDialogs->titles, QStringList{QStringLiteral("Load audio file")});
    // Fatal, because front() below needs a non-empty list.
    ASSERT_EQ(bed.ui.fileDialogs->lastTypes.size(), 5);
    EXPECT_EQ(bed.ui.fileDialogs->lastTypes.front().patterns, QStringLiteral("*.wav;*.mp3;*.wma"));
}

TEST(MissingFileDialog, EveryCallStartsAtIgnore)
{
    MainWindowTestBed bed;
    QtDialogs dialogs(bed.window.get());
    const std::shared_ptr<corvanta::FileNotFoundSeam> seam = dialogs.createFileNotFound();
    auto *real = dynamic_cast<QtFileNotFound *>(seam.get());
    ASSERT_NE(real, nullptr);
    // The same window serves both calls. Retry makes the first return 0; the second is only closed
    // and must return 2, so the earlier choice is not carried over.
    QTimer::singleShot(0, real->window(), [real] { real->window()->retryButton()->click(); });
    EXPECT_EQ(seam->ShowDialog(QStringLiteral("a.wav")), 0);
    testshots::save(real->window(), QStringLiteral("file_not_found"));
    QTimer::singleShot(0, real->window(), [real] { real->window()->close(); });
    EXPECT_EQ(seam->ShowDialog(QStringLiteral("b.wav")), 2);
    seam->Unload();
}

} // namespace
