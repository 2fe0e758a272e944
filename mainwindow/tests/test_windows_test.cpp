// The developer test windows: the channel list of "Test 1" holds only channels added while it is
// open, its channel buttons need a selection, and "List test" lists marks and decibels.
#include "MainWindowTestBed.h"

#include "BusProbe.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "frmTest.h"
#include "project/MarkList_Class.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

class TestWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.window->Form_Load(QString())); }
    MsgSenderClass &bus() const { return *CurrentProject()->MsgSender(); }
    MainWindowTestBed bed;
};

TEST_F(TestWindows, TestOneListsOnlyChannelsAddedWhileOpenAndNeedsASelection)
{
    frmTest1 window;
    EXPECT_EQ(window.channelBox()->count(), 0);
    testing_core::BusProbe probe(bus(), 1);
    window.button(4)->click();
    window.button(17)->click();
    EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 0);
    EXPECT_EQ(probe.count(Msg_DeleteChannel), 0);

    const int32_t channelsBefore = CurrentProject()->Chn_GetChannelClass_TotalN();
    MsgParametersClass add;
    bus().SendMsg(-1, Msg_AddChannel_Voice, add);
    ASSERT_EQ(window.channelBox()->count(), 1);
    const double id = add.Project_AddChannel_ClassID;
    EXPECT_EQ(window.channelBox()->currentIndex(), 0);
    EXPECT_TRUE(window.channelBox()->currentText().endsWith(QStringLiteral(" - ") + QString::number(id)));

    window.timeBox()->setText(QStringLiteral("abc"));
    window.button(4)->click();
    EXPECT_EQ(probe.count(Msg_AddEvent_Wave), 0) << "no number, nothing sent";
    window.button(17)->click();
    EXPECT_EQ(CurrentProject()->Chn_GetChannelClass_TotalN(), channelsBefore);
}

TEST_F(TestWindows, ListTestShowsMarksAndDecibels)
{
    frmTest2 window;
    window.RefreshMarkList();
    const int before = window.list()->count();
    window.button(1)->click();
    window.button(1)->click();
    ASSERT_EQ(window.list()->count(), before + 2);
    window.list()->setCurrentRow(0);
    window.button(2)->click();
    EXPECT_EQ(window.list()->count(), before + 1);

    window.button(6)->click();
    ASSERT_EQ(window.list()->count(), 20);
    EXPECT_EQ(window.list()->item(0)->text(), QStringLiteral("1; 0"));
    EXPECT_EQ(window.list()->item(2)->text(), QStringLiteral("3; 9.51"));
    EXPECT_EQ(window.list()->item(19)->text(), QStringLiteral("20; 25.93"));
}

} // namespace
