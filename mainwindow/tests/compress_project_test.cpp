// The "Compress project" window around the compression: it asks first, shows the file in work and its
// progress, takes Cancel from its button, keeps the other windows waiting and refuses its close box.
// CORVANTA_SHOTS_DIR, when set, receives a picture of the window in the middle of a file.
#include "frmCompressProject.h"

#include "MainWindowTestBed.h"
#include "TakesProject.h"
#include "QtPrinters.h"
#include "TestShots.h"
#include "audio_fixtures.h"
#include "aul.h"
#include "meter/VUMeter_UserCtrl.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using corvanta::MsgAnswer;
using testing_fixtures::tone;
using testing_fixtures::writeWav;

const QString kDone = QStringLiteral("Done !");

class CompressProject : public ::testing::Test, public testing_core::TakesProject {
public:
    static void SetUpTestSuite()
    {
        mainwindow_testing::application();
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error();
    }
    static void TearDownTestSuite() { aul_free(); }

    void SetUp() override { freshProject(); }

    // Runs the window as the menu does, with `during` called at every file's start.
    void compress(const std::function<void(frmCompressProject &, int, int)> &during = {})
    {
        frmCompressProject window;
        QObject::connect(&window, &frmCompressProject::fileStarted, [&](int number, int count) {
            started.emplace_back(number, count);
            if (during)
                during(window, number, count);
        });
        window.show();
        window.StartCompression();
        EXPECT_FALSE(window.isVisible());
    }

    std::vector<std::pair<int, int>> started;
};

// The window shows each file's number, names and progress, and its Cancel button stops the run in
// the middle of a file: the project is as it was and the step sits in the redo list.
TEST_F(CompressProject, TheWindowShowsTheFileInWorkAndCancelStopsIt)
{
    addTake(music, QStringLiteral("long.1.wav"), 30.0);
    addTake(voice, QStringLiteral("long.2.wav"), 30.0);
    const QString before = project->GetXMLData();

    QString fileN, source, destination;
    int progressSeen = -1;
    compress([&](frmCompressProject &window, int number, int) {
        if (number != 1)
            return;
        bed.ui.eventPump->always([&window, &progressSeen, &fileN, &source, &destination] {
            if (window.ProgressBar->Value() < 20 || progressSeen >= 0)
                return;
            progressSeen = window.ProgressBar->Value();
            fileN = window.Label_FileN->text();
            source = window.Label_SrcFile->text();
            destination = window.Label_DestFile->text();
            testshots::save(&window, QStringLiteral("compress_project"));
            window.Command1->click();
        });
    });

    bed.ui.eventPump->always({});
    EXPECT_GT(progressSeen, 0);
    EXPECT_LT(progressSeen, 100);
    EXPECT_EQ(fileN, QStringLiteral("1/2"));
    EXPECT_EQ(source, QStringLiteral("long.1.wav"));
    EXPECT_EQ(destination, QStringLiteral("long.1.wma"));
    EXPECT_EQ(lastBox(), QStringLiteral("Compression cancelled"));
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(project->GetXMLData(), before);
    EXPECT_EQ(project->Undo()->CurRedo_Title(), QStringLiteral("Redo compress project"));
    EXPECT_FALSE(QFileInfo::exists(inAudio(QStringLiteral("long.1.wma"))));
}

TEST_F(CompressProject, TheMenuCommandAsksFirst)
{
    const int32_t take = addTake(music, QStringLiteral("take.wav"), 0.5);
    bed.ui.messageBoxes->answers = {MsgAnswer::No};
    frmCompressProject::CompressCurrentProject(nullptr);
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
    const corvanta::MessageBoxRequest &question = bed.ui.messageBoxes->shown[0];
    EXPECT_EQ(question.text,
              QStringLiteral("This will convert all the recorded audio files to windows media audio (WMA) files.\r\n"
                             "This will reduce the space used by the project, but will increase the cpu usage \r\n"
                             "during playback.\r\n"
                             "Continue ? (you can later use the undo function to remove the changes)"));
    EXPECT_EQ(question.caption, QStringLiteral("Compress project"));
    EXPECT_EQ(question.buttons, corvanta::MsgButtons::YesNo);
    EXPECT_EQ(question.icon, corvanta::MsgIcon::Question);
    EXPECT_EQ(filePathOf(music, take), QStringLiteral("take.wav"));

    bed.ui.messageBoxes->answers = {MsgAnswer::Yes};
    frmCompressProject::CompressCurrentProject(nullptr);
    EXPECT_EQ(lastBox(), kDone);
    EXPECT_EQ(filePathOf(music, take), QStringLiteral("take.wma"));
}

// While it runs, the other windows are disabled and the close box does nothing; afterwards each window
// is as it was.
TEST_F(CompressProject, OtherWindowsWaitAndTheCloseBoxIsRefused)
{
    addTake(music, QStringLiteral("take.wav"), 0.5);
    QWidget owner;
    QWidget disabledBefore;
    owner.show();
    disabledBefore.setEnabled(false);
    disabledBefore.show();
    frmCompressProject *window = new frmCompressProject(&owner);
    bool ownerEnabled = true, buttonEnabled = false, stillVisible = false;
    QObject::connect(window, &frmCompressProject::fileStarted, [&](int, int) {
        ownerEnabled = owner.isEnabled();
        buttonEnabled = window->Command1->isEnabled();
        window->close();
        stillVisible = window->isVisible();
    });
    window->show();
    window->StartCompression();
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(buttonEnabled);
    EXPECT_TRUE(stillVisible);
    EXPECT_EQ(lastBox(), kDone);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(disabledBefore.isEnabled());
    delete window;
}

} // namespace
