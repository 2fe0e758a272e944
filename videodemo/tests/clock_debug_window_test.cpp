// The clock debug window on the fake video: its own clock driven by the slider and the buttons, the
// absolute-time listing and the bounded trace boxes. Also draws the three windows to PNG files when
// CORVANTA_SHOTS_DIR names a folder, to look at them.
#include "TestShots.h"
#include "WindowRig.h"

#include "windows/frmTestVideoWrapper.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace plivet;

namespace {

constexpr std::int16_t P = EventKind_PauseVideo, T = EventKind_Text, TB = EventKind_TextButton;

struct DebugRig : WindowRig {
    DebugRig()
    {
        EXPECT_TRUE(start({"-edit"}));
        EXPECT_TRUE(editor().loadScript(writeScript("d.videodemo", {{T, 2, 1, "a"}, {P, 5, 3}, {T, -1, 1, "b"}}), false));
    }
    frmTestVideoWrapper &debug() { return app->debugWindow(); }
};

TEST(frmTestVideoWrapper, SetGivesTheSliderItsRangeAndTheSliderJumpsThePausedClock)
{
    DebugRig rig;
    frmTestVideoWrapper &debug = rig.debug();
    EXPECT_EQ(debug.lengthBox()->text(), "100");
    debug.slider()->setValue(40);
    debug.setVideoLength();
    EXPECT_EQ(debug.slider()->maximum(), 100);
    EXPECT_EQ(debug.clock().GetCurTimePos(), 0);
    EXPECT_EQ(debug.clock().GetVideoLength(), 33);

    debug.slider()->setValue(12);
    EXPECT_NEAR(debug.clock().GetCurTimePos(), 12, 1e-9);
    debug.timerTick();
    EXPECT_EQ(debug.posLabel()->text(), "12.00 / 33.00");
    EXPECT_EQ(debug.slider()->value(), 12);

    // Running, the timer moves the slider, within its range whatever the clock says.
    debug.lengthBox()->setText(" 10");
    debug.setVideoLength();
    EXPECT_EQ(debug.slider()->maximum(), 10);
    debug.clock().JumpToPos(20);
    debug.clock().Play();
    rig.tick(0.5);
    debug.timerTick();
    EXPECT_EQ(debug.slider()->value(), 10);
    EXPECT_TRUE(rig.video->running); // the one video the player shows
    EXPECT_NEAR(debug.clock().GetCurTimePos(), 20.5, 1e-6);
}

TEST(frmTestVideoWrapper, AbsoluteTimesAndBoundedTraces)
{
    DebugRig rig;
    frmTestVideoWrapper &debug = rig.debug();
    debug.showAbsoluteTimes();
    EXPECT_EQ(debug.traceBox(0)->toPlainText(), "2\n-1\n5\n");
    EXPECT_TRUE(rig.prompts->messages.isEmpty());

    for (int i = 0; i < frmTestVideoWrapper::MaxTraceLines + 50; ++i)
        debug.traceBlocks(QString::number(i));
    EXPECT_EQ(debug.traceBox(1)->blockCount(), frmTestVideoWrapper::MaxTraceLines);
    EXPECT_TRUE(debug.traceBox(1)->toPlainText().endsWith(QString::number(frmTestVideoWrapper::MaxTraceLines + 49)));
    // The clocks trace into the boxes.
    debug.traceBox(0)->clear();
    debug.clock().JumpToPos(3);
    EXPECT_TRUE(debug.traceBox(0)->toPlainText().contains("Jump to pos: "));
}

// Not a check: pictures of the windows for a person to look at.
TEST(WindowPictures, DrawTheWindowsWhenAskedTo)
{
    if (!testshots::wanted())
        GTEST_SKIP() << "CORVANTA_SHOTS_DIR not set";
    DebugRig rig;
    ASSERT_TRUE(rig.editor().loadScript(
        rig.writeScript("shot.videodemo", {{T, 0.5, 3.5, "Welcome to Plivet.\r\nA second line."}, {P, 4, 3},
                                           {T, -1, 3, "The video holds here."}, {TB, 6, 0, "Page one>>Page two"}}),
        false));
    rig.editor().clickEvent(rig.editor().list()->item(0)->data(Qt::UserRole).toInt());
    rig.editor().selectEvents({rig.editor().list()->item(2)->data(Qt::UserRole).toInt()});
    rig.player().button_UpdateVideo_Click();
    rig.player().button_Play_Click();
    rig.play(1);
    rig.player().timer3Tick();
    rig.debug().setVideoLength();
    rig.debug().timerTick();
    testshots::save(&rig.player(), "plivet-player");
    testshots::save(&rig.editor(), "plivet-editor");
    testshots::save(&rig.debug(), "plivet-debug");
    rig.play(5.6);
    testshots::save(&rig.player(), "plivet-player-pages");
}

} // namespace
