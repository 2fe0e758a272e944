// The "Setup" dialog: the recording devices with their latency (a silent one within the capture's
// bound), the buffer applied on Ok, the bitrate matched against the list, and Cancel storing nothing.
#include "MainWindowTestBed.h"
#include "TestShots.h"

#include "frmProgramSetup.h"
#include "FakeAppAudioOutput.h"
#include "app/AppSeams.h"
#include "project/AudioInput_Class.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QPushButton>
#include <QThread>

#include "meter/VUMeter_UserCtrl.h"

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

// A device that never delivers, on a clock that runs on by itself: the capture's bound passes at
// once instead of after real seconds.
class SilentDevice final : public AudioInput_Class::FirstDataProbe {
public:
    // No byte ever arrives, so only the clock can end the wait for the first data.
    uint32_t bufferedBytes(aul_handle) override { return 0; }
    // Each query moves the time on by 250 ms, starting at 250, so a wait that polls the clock ends
    // after a few calls without sleeping.
    uint32_t nowMs() override { return now_ += 250; }

private:
    uint32_t now_ = 0;
};

// The settings are global state, so they are reset on both sides of a test: neither an earlier
// test's values nor this one's leak through.
class ProgramSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        corvanta::resetSettings();
    }
    void TearDown() override
    {
        // The probe is static and would outlast the test that set it. Clearing it here also covers
        // a test that a failed ASSERT ended early.
        AudioInput_Class::SetFirstDataProbe(nullptr);
        corvanta::resetSettings();
    }
    QStringList inputEntries(const frmProgramSetup &dialog) const
    {
        QStringList texts;
        for (int row = 0; row < dialog.inputList()->count(); ++row)
            texts << dialog.inputList()->item(row)->text();
        return texts;
    }
    // Members are built in the order they are declared and destroyed in reverse, so the tone input
    // is there before the bed and outlives it.
    mainwindow_testing::ToneInput toneInput; // before the bed
    MainWindowTestBed bed;
};

TEST_F(ProgramSetup, RecordingDevicesShowTheirLatencyAndASilentOneShowsDashes)
{
    {
        // The inner block destroys this dialog before the probe is exchanged; the second dialog
        // then lists the devices anew.
        frmProgramSetup dialog;
        const QStringList entries = inputEntries(dialog);
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_TRUE(entries.back().endsWith(QStringLiteral(" ms latency)"))) << entries.back().toStdString();
    }
    AudioInput_Class::SetFirstDataProbe(std::make_shared<SilentDevice>());
    frmProgramSetup dialog;
    const QStringList entries = inputEntries(dialog);
    ASSERT_FALSE(entries.isEmpty());
    for (const QString &entry : entries)
        EXPECT_TRUE(entry.endsWith(QStringLiteral(" (-- latency)"))) << entry.toStdString();
}

TEST_F(ProgramSetup, UnderTheNoSoundOutputTheOutputListSaysWhyItIsEmpty)
{
    frmProgramSetup dialog;
    QListWidget *outputs = dialog.outputList();
    ASSERT_NE(outputs, nullptr);
    ASSERT_EQ(outputs->count(), 1);
    EXPECT_TRUE(outputs->item(0)->text().contains(QStringLiteral("sound is switched off")));
    EXPECT_FALSE(outputs->item(0)->flags() & Qt::ItemIsSelectable);
    // The row is made current by code although a user could not select it. Ok must still not take
    // row 0 for device 0, so the device stays at -1.
    outputs->setCurrentRow(0);
    dialog.button_Ok_Click();
    EXPECT_EQ(Global_OutputDevice, -1) << "the explanation is no device";
    EXPECT_TRUE(bed.boxTexts().isEmpty());
}

TEST_F(ProgramSetup, OkAppliesTheBufferAndHalfOfItAsUpdatePeriod)
{
    auto audio = std::make_shared<testing_core::FakeAppAudioOutput>();
    corvanta::App().setAudioOutput(audio);
    // Set before the dialog is built, because the label checked next takes its first text from it.
    BassBuffer_LengthMS = 100;
    frmProgramSetup dialog;
    EXPECT_EQ(dialog.bufferLabel()->text(), QStringLiteral("100 ms"));
    dialog.bufferBar()->setValue(250);
    EXPECT_EQ(dialog.bufferLabel()->text(), QStringLiteral("250 ms"));
    EXPECT_EQ(BassBuffer_LengthMS, 100) << "applied only by Ok";
    dialog.button_Ok_Click();
    EXPECT_EQ(BassBuffer_LengthMS, 250);
    using Config = std::pair<uint32_t, uint32_t>;
    // The comparison covers the order as well: first the buffer of 250 ms, then its half, 125 ms,
    // and no other call.
    EXPECT_EQ(audio->configs, (std::vector<Config>{{corvanta::AudioOutputSeam::ConfigBufferMs, 250},
                                                   {corvanta::AudioOutputSeam::ConfigUpdatePeriodMs, 125}}));
    corvanta::App().setAudioOutput(nullptr);
    // The default output (-1) has no entry: nothing selected, no restart box.
    EXPECT_EQ(Global_OutputDevice, -1);
    EXPECT_TRUE(bed.boxTexts().isEmpty());
}

TEST_F(ProgramSetup, TheBitrateMustBeOneOfTheListedValues)
{
    frmProgramSetup dialog;
    ASSERT_GT(dialog.bitrateBox()->findText(QStringLiteral("96")), -1);
    EXPECT_EQ(dialog.bitrateBox()->currentText(), QStringLiteral("128"));

    // Changed together with the bad bitrates, to show that a refused Ok stores none of the other
    // values either.
    dialog.bufferBar()->setValue(300);
    // A number missing from the list, a text that is no number, and nothing at all. The same
    // dialog serves every round, since a refused Ok leaves it usable.
    for (const char *typed : {"130", "abc", ""}) {
        SCOPED_TRACE(typed);
        // Emptied so that the count of one below belongs to this round alone.
        bed.ui.messageBoxes->shown.clear();
        dialog.bitrateBox()->setEditText(QString::fromLatin1(typed));
        dialog.button_Ok_Click();
        ASSERT_EQ(bed.boxTexts().size(), 1);
        EXPECT_TRUE(bed.boxTexts().front().startsWith(QStringLiteral("Invalid bitrate: ")));
        EXPECT_EQ(EncWMAFormat.bitrate, 128000);
        EXPECT_NE(BassBuffer_LengthMS, 300) << "nothing is stored";
    }
    // The blanks around the number are ignored, and the listed 96 is stored as 96000. The buffer
    // left waiting since the refused rounds is now stored with it.
    dialog.bitrateBox()->setEditText(QStringLiteral(" 96 "));
    dialog.button_Ok_Click();
    EXPECT_EQ(EncWMAFormat.bitrate, 96000);
    EXPECT_EQ(BassBuffer_LengthMS, 300);
}

TEST_F(ProgramSetup, CancelStoresNothing)
{
    frmProgramSetup dialog;
    bool closed = false;
    QObject::connect(&dialog, &frmProgramSetup::Closed, [&closed] { closed = true; });
    dialog.bufferBar()->setValue(400);
    dialog.monoBox()->setChecked(true);
    dialog.bitrateBox()->setEditText(QStringLiteral("96"));
    // Closing without Ok still emits Closed, but the three changes above are dropped.
    dialog.close();
    EXPECT_TRUE(closed);
    EXPECT_NE(BassBuffer_LengthMS, 400);
    EXPECT_FALSE(Global_Rec_RecordAsMono);
    EXPECT_EQ(EncWMAFormat.bitrate, 128000);
}

TEST_F(ProgramSetup, TheVirtualInputShowsItsMicrophoneAndTheSwitchActsAtOnce)
{
    frmProgramSetup dialog;
    // The virtual input is taken to be the last entry, after any real devices of the machine.
    const int last = dialog.inputList()->count() - 1;
    ASSERT_GE(last, 0);
    dialog.inputList()->setCurrentRow(last);
    EXPECT_TRUE(dialog.inputBox(0)->isEnabled());
    EXPECT_FALSE(dialog.inputBox(1)->isEnabled()) << "no line input";
    const bool wasOn = dialog.inputBox(0)->isChecked();
    dialog.inputBox(0)->click();
    EXPECT_EQ(dialog.inputBox(0)->isChecked(), !wasOn) << "read back from the device";
    // The second click puts the switch back as it was found.
    dialog.inputBox(0)->click();
    EXPECT_EQ(dialog.inputBox(0)->isChecked(), wasOn);

    // The input test: the tone of the virtual input lights the meter until the window closes.
    dialog.inputTestButton()->click();
    ASSERT_TRUE(dialog.isInputTestRunning()) << bed.boxTexts().join(QLatin1Char('|')).toStdString();
    // The timer's handler is called by hand, as no event loop runs here. The loop stops at the
    // first level above 0, or after 6000 passes of 10 ms.
    for (int pass = 0; pass < 6000 && dialog.meter()->Value() == 0; ++pass) { // a minute at most
        QThread::msleep(10);
        dialog.InputLevel_Timer_Timer();
    }
    EXPECT_GT(dialog.meter()->Value(), 0);
    for (int page = 0; page < 3; ++page) {
        dialog.pageButton(page)->click();
        testshots::save(&dialog, QStringLiteral("setup_page%1").arg(page));
    }
    // Closing must stop the running input test and bring the meter back to 0, without a second
    // click on the test button.
    dialog.close();
    EXPECT_FALSE(dialog.isInputTestRunning());
    EXPECT_EQ(dialog.meter()->Value(), 0);
}

} // namespace
