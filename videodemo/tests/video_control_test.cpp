// The video control's rules above the backend, on the fake backend: where the picture goes, the rounded
// duration, the playing flag, the end-of-media restart and the volume across opens.
#include "testing/FakeVideoBackend.h"
#include "testing/QtTestApp.h"
#include "video/ActiveMovieControl.h"
#include "video/FitRect.h"
#include "video/VideoSurface.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// Checks the video control without a real player: a test opens a made-up path on a fake backend,
// drives the control, then reads the control's own state or what the fake recorded. The fake's
// public fields steer its answers, so position, length or success is set before the call that
// depends on it. Its list of calls shows whether a request reached the backend, and in which
// order. The first test needs no control and puts sizes straight into fitRect, whose result the
// last test then looks for on a real widget.
struct FitCase {
    const char *name;
    QSize holder, native;
    std::optional<QRect> expected;
};

TEST(FitRect, PlacesPictureByTheHolderTable)
{
    // A picture is shrunk to fit but not enlarged, and keeps its proportions. 640 by 360 in a
    // width of 400 is scaled by 0.625 to a height of 225; 640 by 480 in a height of 300 is scaled
    // by 0.625 to a width of 400, which leaves (800 - 400) / 2 = 200 at the left.
    const FitCase cases[] = {
        {"fits: own size, centred", {640, 480}, {320, 240}, QRect(160, 120, 320, 240)},
        {"too wide: full width, top 87.5 rounds to even 88", {400, 400}, {640, 360}, QRect(0, 88, 400, 225)},
        {"too tall: full height, centred across", {800, 300}, {640, 480}, QRect(200, 0, 400, 300)},
        {"exactly the holder's size", {320, 240}, {320, 240}, QRect(0, 0, 320, 240)},
        {"minimised holder: no height", {640, 0}, {320, 240}, std::nullopt},
        {"minimised holder: no width", {0, 480}, {320, 240}, std::nullopt},
        {"no picture (audio only or failed open)", {640, 480}, {0, 0}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitRect(c.holder, c.native), c.expected) << c.name;
}

class VideoControl : public ::testing::Test {
protected:
    // Declared before the control built on it: members are destroyed in reverse order, so the
    // backend outlives the control.
    FakeVideoBackend backend;
    ActiveMovieControl control{backend};

    // Clears the recorded calls last, so a test's expected list starts after the open. A failed
    // ASSERT in here leaves just this helper, and the test goes on.
    void openAt(double position)
    {
        ASSERT_TRUE(control.Open("/clips/demo.wmv", nullptr));
        backend.pos = position;
        backend.calls.clear();
    }
};

TEST_F(VideoControl, DurationIsRoundedToHundredthsHalfToEven)
{
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 hundredths are true ties and go to the
    // even 12 and 38.
    const std::pair<double, double> cases[] = {{60.016, 60.02}, {0.125, 0.12}, {0.375, 0.38}, {6.52, 6.52}};
    for (const auto &[reported, expected] : cases) {
        backend.mediaDuration = reported;
        ASSERT_TRUE(control.Open("/clips/demo.wmv", nullptr));
        EXPECT_DOUBLE_EQ(control.GetDuration(), expected) << reported;
    }
}

TEST_F(VideoControl, RunRestartsOnlyFromTheRealEnd)
{
    struct {
        const char *name;
        double position;
        bool restarts;
    } cases[] = {
        {"middle: continues", 30.0, false},
        {"start: continues", 0.0, false},
        {"half a second before the end: continues (was a restart)", 59.6, false},
        {"one frame before the end: counts as the end", 59.96, true},
        {"at the end: plays again from 0", 60.0, true},
    };
    for (const auto &c : cases) {
        openAt(c.position);
        control.Run();
        // The list is compared in order: a restart has to seek before it runs.
        const QStringList expected = c.restarts ? QStringList{"seek 0", "run"} : QStringList{"run"};
        EXPECT_EQ(backend.calls, expected) << c.name;
        EXPECT_TRUE(control.Playing()) << c.name;
    }
}

TEST_F(VideoControl, PlayingFlagFollowsWhatTheBackendDid)
{
    openAt(10);
    control.Pause();
    EXPECT_TRUE(backend.calls.isEmpty()) << "Pause while not playing does nothing";

    backend.runSucceeds = false;
    control.Run();
    EXPECT_FALSE(control.Playing()) << "a failed Run is not playing";

    backend.runSucceeds = true;
    control.Run();
    EXPECT_TRUE(control.Playing());
    control.Pause();
    EXPECT_FALSE(control.Playing());
}

TEST_F(VideoControl, SeekWhilePlayingNoticesTheEnd)
{
    openAt(10);
    control.Run();
    control.SetPosition(20);
    EXPECT_TRUE(control.Playing()) << "a seek into the middle keeps playing";
    EXPECT_DOUBLE_EQ(control.LastPosition(), 20);

    backend.advance(100);
    EXPECT_TRUE(control.Playing()) << "nothing but a poll notices the end";
    // SetPosition looks for the end itself, so the flag drops without a separate Poll.
    control.SetPosition(60);
    EXPECT_FALSE(control.Playing());
}

TEST_F(VideoControl, PositionFallsBackToTheLastOneRead)
{
    EXPECT_EQ(control.GetPosition(), 0) << "no file at start";
    openAt(12.5);
    EXPECT_EQ(control.GetPosition(), 12.5);
    control.Close();
    EXPECT_EQ(control.GetPosition(), 12.5);
}

TEST_F(VideoControl, VolumeSurvivesEveryOpen)
{
    control.SetVolume(-3000);
    EXPECT_TRUE(backend.calls.isEmpty()) << "no file: the backend is not touched";
    // The level set while no file was open is kept by the control and handed over by Open.
    ASSERT_TRUE(control.Open("/clips/a.wmv", nullptr));
    EXPECT_EQ(backend.volumeCentiDb, -3000);
    control.SetVolume(-500);
    ASSERT_TRUE(control.Open("/clips/b.wmv", nullptr));
    EXPECT_EQ(backend.volumeCentiDb, -500) << "the slider's value, not full volume";
}

TEST_F(VideoControl, FailedOpenLeavesNothingOfTheLastVideo)
{
    // A good open first gives the length and the size something to leave behind.
    ASSERT_TRUE(control.Open("/clips/a.wmv", nullptr));
    backend.openSucceeds = false;
    EXPECT_FALSE(control.Open("/clips/broken.wmv", nullptr));
    EXPECT_EQ(control.GetDuration(), 0);
    EXPECT_EQ(control.NativeWidth(), 0);
    EXPECT_FALSE(backend.isOpen());
}

TEST_F(VideoControl, PictureSitsInTheHolderAndStaysWhenMinimised)
{
    // Qt needs its application object before the first QWidget is built.
    qtTestApp();
    QWidget holder;
    holder.resize(640, 480);
    ASSERT_TRUE(control.Open("/clips/demo.wmv", &holder));
    ASSERT_NE(control.surface(), nullptr);
    EXPECT_EQ(control.surface()->parentWidget(), &holder);
    EXPECT_EQ(control.surface()->geometry(), QRect(160, 120, 320, 240));
    EXPECT_EQ(control.surface()->picture().pixelColor(5, 5), backend.picture);

    // The width is rounded before the left edge is worked out: 320 * 200 / 240 becomes 267, then
    // (400 - 267) / 2 = 66.5. The unrounded width would put the edge at 67.
    holder.resize(400, 200); // 266.67 wide, left 66.5 rounds to even 66
    control.FitVideo(&holder);
    EXPECT_EQ(control.surface()->geometry(), QRect(66, 0, 267, 200));
    // Without a height fitRect gives no rectangle, and the surface keeps its last one.
    holder.resize(400, 0);
    control.FitVideo(&holder);
    EXPECT_EQ(control.surface()->geometry(), QRect(66, 0, 267, 200));

    control.Close();
    EXPECT_EQ(control.surface(), nullptr);
}

} // namespace
