// The export dialog on the main window: File > Export to > Wave asks for the file and renders the
// current project; playing is stopped first; what failed is told instead of "Done".
#include "MainWindowTestBed.h"

#include "frmExportAudio.h"
#include "meter/VUMeter_UserCtrl.h"
#include "tambrel/TambrelBinding.h"
#include "model/Channel_Class.h"
#include "project/Tambrel_Class.h"
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tambrel::initdata();
        bed.window->NewProject();
        project = CurrentProject();
        ASSERT_TRUE(project);
    }
    void TearDown() override
    {
        project.reset();
        SetCurrentProject(nullptr);
        tambrel::freedata();
    }
    QAction *exportItem(const QString &caption)
    {
        for (QAction *a : bed.window->mnuFile(9)->menu()->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
    MainWindowTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
};

TEST_F(ExportDialogTest, WaveExportStopsPlayingAndReportsAMissingFile)
{
    const double music = project->Chn_GetChannelObj_by_Index(0)->ClassID();
    testing_core::addWaveEvent(*project, music, 0, 500, QStringLiteral("Gone"), bed.path(QStringLiteral("gone.wav")));
    MsgParametersClass p;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_Player_Play, p);
    ASSERT_TRUE(project->Player()->isPlaying());

    const QString out = bed.path(QStringLiteral("mix.wav"));
    bed.ui.fileDialogs->saveAnswers.push_back(out);
    QAction *wave = exportItem(QStringLiteral("Wave file..."));
    ASSERT_NE(wave, nullptr);
    wave->trigger();

    EXPECT_FALSE(project->Player()->isPlaying());
    EXPECT_TRUE(QFileInfo::exists(out));
    ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
    const QString shown = bed.ui.messageBoxes->shown.back().text;
    EXPECT_NE(shown, QStringLiteral("Done"));
    EXPECT_TRUE(shown.contains(QStringLiteral("gone.wav"))) << shown.toStdString();
    EXPECT_TRUE(bed.window->isEnabled());
}

TEST_F(ExportDialogTest, AnEmptyProjectShowsDoneAndTheDialogRenders)
{
    bed.ui.fileDialogs->saveAnswers.push_back(bed.path(QStringLiteral("empty.wav")));
    exportItem(QStringLiteral("Wave file..."))->trigger();
    ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
    EXPECT_EQ(bed.ui.messageBoxes->shown.back().text, QStringLiteral("Done"));

    frmExportAudio dialog;
    dialog.Label1->setText(QStringLiteral("File: /home/user/Music/mix.wav"));
    dialog.Label2->setText(QStringLiteral("Pos: 01:23.40"));
    dialog.VUMeter->setValue(28);
    dialog.show();
    QDir().mkpath(QStringLiteral("/tmp/shots28"));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral("/tmp/shots28/export_dialog.png")));
}

} // namespace
