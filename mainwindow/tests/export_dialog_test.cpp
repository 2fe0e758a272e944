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
#include "app/Settings.h"
#include "audio_fixtures.h"
#include "aul.h"
#include "model/MasterVolume_Class.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

// Drives the export dialog on a real main window with scripted file dialogs, message boxes and
// event pump, and checks the files that come out. Most tests queue a save answer, trigger an item
// of the "Export to" menu and, once that call returns, read the boxes shown and the file written.
// One test builds the dialog itself and calls StartExport with parameters that cannot work. The
// bed, the current project and the encoder settings are shared state, so answers must be queued
// before the trigger, and TearDown puts the settings back.
class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data is set up before NewProject. The fixture then keeps its own reference to the
        // project the window made current.
        tambrel::initdata();
        bed.window->NewProject();
        project = CurrentProject();
        ASSERT_TRUE(project);
    }
    void TearDown() override
    {
        // Both references to the project, the fixture's and the current one, are dropped before
        // freedata, the reverse of SetUp. The settings are reset because a test changes
        // EncWaveFormat, which would otherwise carry over into the next test.
        project.reset();
        SetCurrentProject(nullptr);
        tambrel::freedata();
        corvanta::resetSettings();
    }
    QAction *exportItem(const QString &caption)
    {
        // The caption must match exactly, dots included. Without a match the result is null, so a
        // renamed menu item has to be caught before trigger() is called on it.
        for (QAction *a : bed.window->mnuFile(9)->menu()->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
    // A 1 kHz tone of `ms` on the first music channel from 0.
    void addTone(int ms)
    {
        const QString file = bed.path(QStringLiteral("tone.wav"));
        // Dividing by 1000.0 keeps fractions of a second: 500 ms gives 0.5, where integer division
        // would give 0. A failed ASSERT here leaves only this helper, and the calling test runs on
        // without the event.
        ASSERT_TRUE(testing_fixtures::writeWav(file.toStdString(), testing_fixtures::tone(44100, 2, ms / 1000.0, 1000)));
        testing_core::addWaveEvent(*project, project->Chn_GetChannelObj_by_Index(0)->ClassID(), 0, ms,
                                   QStringLiteral("Tone"), file);
    }
    static frmExportAudio *openExportDialog()
    {
        // Only a visible dialog counts, so null also stands for one that has been closed but not
        // yet deleted.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<frmExportAudio *>(w); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    // The format and length (ms) of a file as the audio layer reads it.
    static aul_channel_info fileFormat(const QString &path, double &lengthMS)
    {
        aul_channel_info info{};
        // The file is opened for decoding only, and prescanned so that the length is exact. If it
        // can't be opened, info stays zeroed and lengthMS is -1, which fails the callers'
        // comparisons instead of passing by chance.
        const aul_handle h = aul_stream_open_file(path.toUtf8().constData(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
        lengthMS = -1;
        if (h != 0) {
            aul_channel_get_info(h, &info);
            lengthMS = aul_channel_bytes_to_seconds(h, aul_channel_get_length(h, AUL_POS_BYTE)) * 1000;
            aul_stream_free(h);
        }
        return info;
    }
    MainWindowTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
};

TEST_F(ExportDialogTest, WaveExportStopsPlayingAndReportsAMissingFile)
{
    const double music = project->Chn_GetChannelObj_by_Index(0)->ClassID();
    // The event names a file that was never written, so the render meets a missing source while
    // the project itself is valid.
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
    // A missing source doesn't stop the export: the mix is still written, and the closing message
    // names the lost file instead of saying "Done".
    EXPECT_TRUE(QFileInfo::exists(out));
    ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
    const QString shown = bed.ui.messageBoxes->shown.back().text;
    EXPECT_NE(shown, QStringLiteral("Done"));
    EXPECT_TRUE(shown.contains(QStringLiteral("gone.wav"))) << shown.toStdString();
    EXPECT_TRUE(bed.window->Enabled());
}

TEST_F(ExportDialogTest, AnEmptyProjectShowsDoneAndTheDialogRenders)
{
    bed.ui.fileDialogs->saveAnswers.push_back(bed.path(QStringLiteral("empty.wav")));
    exportItem(QStringLiteral("Wave file..."))->trigger();
    ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
    EXPECT_EQ(bed.ui.messageBoxes->shown.back().text, QStringLiteral("Done"));
    double lengthMS = 0;
    fileFormat(bed.path(QStringLiteral("empty.wav")), lengthMS);
    // The render writes one 10 ms block beyond the project's end: 0 ms of events give 10 ms here,
    // and the 1000 ms tone in a later test gives 1010.
    EXPECT_NEAR(lengthMS, 10, 0.1) << "one block of silence";

    // A second dialog is filled by hand and never started, so only its drawing is tested, with a
    // long path, a position and a meter value in place.
    frmExportAudio dialog;
    dialog.Label1->setText(QStringLiteral("File: /home/user/Music/mix.wav"));
    dialog.Label2->setText(QStringLiteral("Pos: 01:23.40"));
    dialog.VUMeter->setValue(28);
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(bed.path(QStringLiteral("export_dialog.png"))));
}

TEST_F(ExportDialogTest, TheFormatIsSetOnceAndWhatCannotStartIsTold)
{
    frmExportAudio dialog(bed.window.get());
    EXPECT_EQ(dialog.encoder_Format(), -1);
    // -1 means not yet set. The first value sticks: the second call leaves 1 in place and shows a
    // message instead.
    dialog.setEncoder_Format(1);
    dialog.setEncoder_Format(2);
    EXPECT_EQ(dialog.encoder_Format(), 1);
    ASSERT_EQ(bed.ui.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(bed.ui.messageBoxes->shown.back().text, QStringLiteral("encoder_Format already set"));

    struct Case {
        QString file;
        int32_t freq, channels;
        QString text;
        corvanta::MsgIcon icon;
    };
    const QString where = QStringLiteral("frmExportAudio::StartExport\r\n");
    for (const Case &c : {Case{QString(), 44100, 2, where + "Invalid parameters", corvanta::MsgIcon::Exclamation},
                          Case{bed.path("mix.wav"), 0, 2, where + "Invalid parameters", corvanta::MsgIcon::Exclamation},
                          Case{bed.path("mix.wav"), 44100, 0, where + "Invalid parameters", corvanta::MsgIcon::Exclamation},
                          Case{bed.path("no/such/folder/mix.wav"), 44100, 2,
                               where + "Error starting encoder [Error creating file]", corvanta::MsgIcon::None},
                          Case{bed.path("mix.wav"), 44100, 3, where + "Error starting encoder [Invalid format]",
                               corvanta::MsgIcon::None}}) {
        // One dialog serves every case, so all three fields are written each time and nothing is
        // left over from the case before.
        dialog.encoder_outFile = c.file;
        dialog.encoder_Freq = c.freq;
        dialog.encoder_Channels = c.channels;
        EXPECT_FALSE(dialog.StartExport()) << c.text.toStdString();
        ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
        EXPECT_EQ(bed.ui.messageBoxes->shown.back().text, c.text);
        // The icon tells the two kinds of failure apart: parameters refused before the encoder
        // starts carry Exclamation, while an encoder that fails to start carries none.
        EXPECT_EQ(bed.ui.messageBoxes->shown.back().icon, c.icon) << c.text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(bed.path("mix.wav")));
    }
}

// File > Export to writes the format the settings hold.
TEST_F(ExportDialogTest, TheMenuExportsInTheFormatOfTheSettings)
{
    addTone(1000);
    // Rate and channel count differ from the 44100 Hz stereo source, so the checks below pass only
    // if the settings, not the source, decide the output format.
    EncWaveFormat = {22050, 1};
    const QString out = bed.path(QStringLiteral("mono.wav"));
    bed.ui.fileDialogs->saveAnswers.push_back(out);
    exportItem(QStringLiteral("Wave file..."))->trigger();
    ASSERT_FALSE(bed.ui.messageBoxes->shown.empty());
    EXPECT_EQ(bed.ui.messageBoxes->shown.back().text, QStringLiteral("Done"));
    double lengthMS = 0;
    const aul_channel_info info = fileFormat(out, lengthMS);
    EXPECT_EQ(info.rate, 22050u);
    EXPECT_EQ(info.chans, 1u);
    // 1000 ms of tone plus the closing 10 ms block. The 0.1 ms tolerance is about two frames at
    // 22050 Hz, enough for a length that isn't a whole number of frames.
    EXPECT_NEAR(lengthMS, 1010, 0.1);
}

// Cancel and Mute answer while the mix renders (the main window takes no input meanwhile, the dialog
// does); Cancel keeps the part written so far and says no "Done".
TEST_F(ExportDialogTest, CancelAndMuteAnswerWhileItRenders)
{
    addTone(5000);
    const QString out = bed.path(QStringLiteral("part.wav"));
    bed.ui.fileDialogs->saveAnswers.push_back(out);
    bool dialogEnabled = false, cancelEnabled = false, closed = false, clicked = false;
    // The render lets the user in at its first position report.
    bed.ui.eventPump->always([&] {
        frmExportAudio *dialog = openExportDialog();
        // "Pos:" alone is the label's text before any position has been reported, so the clicks
        // wait until some of the mix has been rendered.
        if (clicked || dialog == nullptr || dialog->Label2->text() == QStringLiteral("Pos:"))
            return;
        // Set before the clicks, so that a pump call made while they are handled, or any later
        // one, returns at once and doesn't click twice.
        clicked = true;
        QObject::connect(dialog, &frmExportAudio::Closed, [&] { closed = true; });
        dialogEnabled = dialog->isEnabled();
        cancelEnabled = dialog->button_Cancel->isEnabled();
        dialog->muteCheck->click();
        dialog->button_Cancel->click();
    });
    exportItem(QStringLiteral("Wave file..."))->trigger();
    // The callback refers to this test's local variables, so it must be removed before they go out
    // of scope.
    bed.ui.eventPump->always({});

    EXPECT_TRUE(clicked);

    EXPECT_TRUE(dialogEnabled);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(bed.ui.messageBoxes->shown.empty());
    double lengthMS = 0;
    fileFormat(out, lengthMS);
    // The whole tone would give 5010 ms. A file of 300 ms shows that the render stopped soon after
    // the click and that the part already written was kept and closed as a readable file.
    EXPECT_NEAR(lengthMS, 300, 0.1);
    // Starts at -1 so that an untouched value can't pass for the muted 0.
    float volume = -1;
    ASSERT_TRUE(aul_attr_get(project->MasterVolume()->BassMixStreamHandle(), AUL_ATTR_VOL, &volume));
    EXPECT_EQ(volume, 0.0f) << "the Mute box mutes the master";
    EXPECT_TRUE(bed.window->Enabled());
    EXPECT_EQ(openExportDialog(), nullptr);
}

} // namespace
