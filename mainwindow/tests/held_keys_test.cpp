// A key held down on the real window, as X11 sends it with the keyboard's repeat on: the press, then a
// release and a press again for every repeat, none of them marked as a repeat, and the release at the
// end. A one-key command runs once for the whole hold, with the modifiers of its first press. The
// filter's put-off deliveries run where the event loop would have delivered what was waiting.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "CoolToolBar.h"
#include "HeldKeyFilter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/PositionTimer.h"
#include "project/Recorder_Class.h"
#include "tambrel/TambrelBinding.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using mainwindow_testing::endTransportTest;
using mainwindow_testing::MainWindowTestBed;
using testing_core::BusProbe;

namespace {

// 1.5 s of a held key: the usual 500 ms before the first repeat, then 25 repeats a second.
constexpr int RepeatsIn1500Ms = 25;

class HeldKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        tambrel::initdata();
        PositionTimer::instance().Reset();
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        bed.window->show();
        bed.window->activateWindow();
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bed.window.get()));
        project = CurrentProject();
        voice1 = project->Chn_GetVoiceChannelObj_by_Index(0);
        MsgParametersClass select;
        select.selectNewChannelID = voice1->ClassID();
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_SelectVoiceChannel, select);
        requests = std::make_unique<BusProbe>(*project->MsgSender(), 101);
        HeldKeyFilter::install().setScheduler([this](std::function<void()> deliver) { putOff.push_back(std::move(deliver)); });
    }
    void TearDown() override
    {
        HeldKeyFilter::install().setScheduler([](std::function<void()> deliver) { deliver(); }); // as the bed has it
        putOff.clear();
        endTransportTest(project, requests);
    }

    QWidget *focus() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w : bed.window.get();
    }
    // The events that were waiting have been delivered: the deliveries the filter put off run now.
    void settle()
    {
        QCoreApplication::processEvents();
        std::vector<std::function<void()>> due;
        due.swap(putOff);
        for (const auto &deliver : due)
            deliver();
    }
    // Holds the key down with the modifiers for `repeats` repeats; with `ctrlFirst` Ctrl is let go just
    // after the press, before the first repeat.
    void hold(Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats, bool ctrlFirst = false)
    {
        QTest::keyPress(focus(), key, modifiers);
        settle();
        if (ctrlFirst) {
            modifiers &= ~Qt::ControlModifier;
            QTest::keyRelease(focus(), Qt::Key_Control, modifiers);
            settle();
        }
        for (int i = 0; i < repeats; ++i) {
            QTest::keyRelease(focus(), key, modifiers);
            QTest::keyPress(focus(), key, modifiers);
            settle();
        }
        QTest::keyRelease(focus(), key, modifiers);
        settle();
    }

    mainwindow_testing::ToneInput toneInput; // before the bed
    MainWindowTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::shared_ptr<Channel_Class> voice1;
    std::unique_ptr<BusProbe> requests;
    std::vector<std::function<void()>> putOff;
};

TEST_F(HeldKeys, RHeldRecordsOneTake)
{
    hold(Qt::Key_R, {}, RepeatsIn1500Ms);
    EXPECT_EQ(requests->count(Msg_Recorder_Start), 1);
    EXPECT_EQ(requests->count(Msg_Recorder_Stop), 0);
    EXPECT_TRUE(project->Recorder()->isRecording());

    // The next press of R is a new one: it stops the take.
    hold(Qt::Key_R, {}, 0);
    EXPECT_EQ(requests->count(Msg_Recorder_Stop), 1);
    EXPECT_FALSE(project->Recorder()->isRecording());
}

// The toolbar's buttons click on Space's release, as Qt's own buttons do.
TEST_F(HeldKeys, SpaceHeldOnTheToolbarsRecordButtonRecordsOneTake)
{
    QPushButton *record = nullptr;
    for (QPushButton *button : bed.window->toolBar()->keyboardButtons())
        if (button->property("slotTag").toString() == QStringLiteral("10"))
            record = button;
    ASSERT_NE(record, nullptr);
    record->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(record->hasFocus());

    hold(Qt::Key_Space, {}, RepeatsIn1500Ms);
    EXPECT_EQ(requests->count(Msg_Recorder_Start), 1);
    EXPECT_EQ(requests->count(Msg_Recorder_Stop), 0);
    EXPECT_TRUE(project->Recorder()->isRecording());
}

TEST_F(HeldKeys, KeypadPlusHeldRaisesTheVolumeOneStep)
{
    MsgParametersClass half;
    half.wChannelClassID = voice1->ClassID();
    half.newValue = 50;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_ChannelEdit_Volume, half);
    requests->seen.clear();

    hold(Qt::Key_Plus, Qt::KeypadModifier, RepeatsIn1500Ms);
    EXPECT_EQ(requests->count(Msg_ChannelEdit_Volume), 1);
    EXPECT_EQ(voice1->volume, 60);
}

// A Ctrl let go before the held key: the hold keeps the Ctrl of its press, so the bare key's command
// never runs however long the key is held after.
TEST_F(HeldKeys, ACtrlLetGoFirstCountsForTheWholeHold)
{
    const struct {
        const char *name;
        Qt::Key key;
        int32_t bare; // what the bare key asks for
    } keys[] = {
        {"Ctrl+2 selects no voice channel", Qt::Key_2, Msg_SelectVoiceChannel},
        {"Ctrl+C leaves the pan", Qt::Key_C, Msg_ChannelEdit_Pan},
        {"Ctrl+S leaves solo", Qt::Key_S, Msg_ChannelEdit_Solo},
        {"Ctrl+W does not rewind", Qt::Key_W, Msg_Player_Seek},
    };
    for (const auto &key : keys) {
        SCOPED_TRACE(key.name);
        requests->seen.clear();
        hold(key.key, Qt::ControlModifier, RepeatsIn1500Ms, true);
        EXPECT_EQ(requests->count(key.bare), 0);
    }
    EXPECT_FALSE(voice1->Solo);
}

} // namespace
