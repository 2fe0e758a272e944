// The libmpv backend against real files made by ffmpeg at test time: open, exact paused seeks with the
// picture checked by its frame patch, play, end, and clean failures. Headless: no audio output, and
// either no video output or mpv's software renderer drawing into memory. Every wait is bounded.
#include "TestShots.h"
#include "testing/ClipFixtures.h"
#include "testing/QtTestApp.h"
#include "video/ActiveMovieControl.h"
#include "video/MpvVideoBackend.h"
#include "video/VideoSurface.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cmath>
#include <set>

namespace {

constexpr int OpenTimeoutMs = 10000; // generous: CI may be a loaded two-core machine
constexpr int WaitMs = 20000;

class MpvBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qtTestApp();
        clips = new ClipFixtures;
    }
    static void TearDownTestSuite()
    {
        delete clips;
        clips = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(clips->ok()) << clips->error().toStdString(); }

    static std::unique_ptr<MpvVideoBackend> make(MpvVideoBackend::Output output)
    {
        auto backend = MpvVideoBackend::create({output, false});
        EXPECT_NE(backend, nullptr);
        return backend;
    }

    static ClipFixtures *clips;
};
ClipFixtures *MpvBackend::clips = nullptr;

const char *const VideoClips[] = {"clip.wmv", "clip.mp4", "clip.avi"};

// The frame patch's grey in the picture rendered after a seek. mpv hands the new frame to its renderer
// on a thread of its own, a moment after the seek completes: the picture is drawn again until it shows
// the frame or the wait runs out. A seek to the nearest key frame (frame 0 here) never shows it.
int patchAfterSeek(MpvVideoBackend &backend, int frame)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    const QDeadlineTimer deadline(WaitMs);
    int grey = -1;
    do {
        if (backend.renderFrame(picture))
            grey = qRed(picture.pixel(16, 16));
        if (std::abs(grey - ClipFixtures::patchGrey(frame)) <= 2.0)
            break;
        QThread::msleep(10);
    } while (!deadline.hasExpired());
    return grey;
}

TEST_F(MpvBackend, OpensEachFormatWithDurationAndNativeSize)
{
    auto backend = make(MpvVideoBackend::Output::Null);
    ActiveMovieControl control(*backend);
    for (const char *name : VideoClips) {
        ASSERT_TRUE(control.Open(clips->path(name), nullptr)) << name;
        EXPECT_EQ(control.NativeWidth(), 320) << name;
        EXPECT_EQ(control.NativeHeight(), 240) << name;
        EXPECT_NEAR(control.GetDuration(), ClipFixtures::DurationSec, 0.1) << name;
        EXPECT_FALSE(control.Playing()) << name << ": opened paused";
        EXPECT_NEAR(control.GetPosition(), 0, 0.001) << name;
    }
}

TEST_F(MpvBackend, UnplayableInputFailsCleanly)
{
    auto backend = make(MpvVideoBackend::Output::Null);
    ActiveMovieControl control(*backend);
    ASSERT_TRUE(control.Open(clips->path("clip.wmv"), nullptr));
    const QString cases[] = {
        clips->path("tone.wav"),     // audio only: no picture
        clips->path("damaged.mp4"),  // cut off before its index
        clips->path("text.wmv"),     // not media at all
        clips->path("missing.wmv"),  // no such file
        clips->path(""),             // a folder
        "http://127.0.0.1:9/clip.mp4", // never fetched: not a local file
        "",
    };
    for (const QString &path : cases) {
        EXPECT_FALSE(control.Open(path, nullptr)) << path.toStdString();
        EXPECT_FALSE(backend->isOpen()) << path.toStdString();
        EXPECT_EQ(control.GetDuration(), 0) << path.toStdString();
        EXPECT_EQ(control.NativeWidth(), 0) << path.toStdString();
        control.Run();
        EXPECT_FALSE(control.Playing()) << path.toStdString();
    }
    EXPECT_TRUE(control.Open(clips->path("clip.avi"), nullptr)) << "a good file still opens afterwards";
}

TEST_F(MpvBackend, PausedSeekShowsTheFrameAtTheTarget)
{
    auto backend = make(MpvVideoBackend::Output::Software);
    ActiveMovieControl control(*backend);
    QWidget holder;
    holder.resize(480, 360);
    const int frames[] = {25, 38, 7};
    for (const char *name : VideoClips) {
        ASSERT_TRUE(control.Open(clips->path(name), &holder)) << name;
        for (int frame : frames) {
            // mpv shows the first frame at or after the target: half a frame before frame N is N.
            const double target = (frame - 0.5) / ClipFixtures::FramesPerSecond;
            control.SetPosition(target);
            EXPECT_DOUBLE_EQ(control.GetPosition(), target) << name << ": reads back at once";
            ASSERT_TRUE(backend->waitForSeek(WaitMs)) << name;
            EXPECT_NEAR(patchAfterSeek(*backend, frame), ClipFixtures::patchGrey(frame), 2.0)
                << name << " frame " << frame;
        }
        EXPECT_FALSE(control.Playing());
    }

    // The picture reaches the widget: the surface sits at the fit rectangle and paints the frame.
    ASSERT_NE(control.surface(), nullptr);
    EXPECT_EQ(control.surface()->geometry(), QRect(80, 60, 320, 240));
    control.surface()->refresh();
    const QImage shown = holder.grab().toImage();
    EXPECT_NEAR(qRed(shown.pixel(80 + 16, 60 + 16)), ClipFixtures::patchGrey(7), 2.0);
    testshots::save(shown, "plivet-paused-frame");
}

// In the running program the picture comes through the event loop: mpv announces each frame, the
// surface draws it. While the clip plays, the surface's picture moves on from the first frame.
TEST_F(MpvBackend, PlayingFramesReachTheSurface)
{
    auto backend = make(MpvVideoBackend::Output::Software);
    ActiveMovieControl control(*backend);
    QWidget holder;
    holder.resize(320, 240);
    ASSERT_TRUE(control.Open(clips->path("clip.avi"), &holder));
    QSignalSpy frames(backend.get(), &VideoBackend::frameChanged);
    control.Run();
    const QDeadlineTimer deadline(WaitMs);
    while (qRed(control.surface()->picture().pixel(16, 16)) < ClipFixtures::patchGrey(10) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    control.Pause();
    EXPECT_GE(qRed(control.surface()->picture().pixel(16, 16)), ClipFixtures::patchGrey(10) - 2);
    EXPECT_GE(frames.count(), 2);
}

TEST(MpvVolume, HundredthsOfADecibelMapToMpvsCubicVolume)
{
    EXPECT_DOUBLE_EQ(*mpvVolumeForCentiDb(0), 100);
    EXPECT_NEAR(*mpvVolumeForCentiDb(-6000), 10, 1e-9) << "-60 dB: a tenth, cubed by mpv to 1/1000";
    EXPECT_NEAR(std::pow(*mpvVolumeForCentiDb(-2000) / 100, 3), 0.1, 1e-9) << "-20 dB is an amplitude of 0.1";
    EXPECT_EQ(mpvVolumeForCentiDb(-10000), std::nullopt) << "the bottom of the slider is silence";
    EXPECT_DOUBLE_EQ(*mpvVolumeForCentiDb(500), 100) << "never louder than full";
}

TEST_F(MpvBackend, PlayAdvancesAndTheEndIsReported)
{
    auto backend = make(MpvVideoBackend::Output::Null);
    ActiveMovieControl control(*backend);
    ASSERT_TRUE(control.Open(clips->path("clip.wmv"), nullptr));

    control.Run();
    ASSERT_TRUE(control.Playing());
    QDeadlineTimer deadline(WaitMs);
    while (control.GetPosition() < 0.3 && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_GE(control.GetPosition(), 0.3) << "play advances";
    control.Pause();
    EXPECT_FALSE(control.Playing());

    control.SetPosition(1.5);
    control.Run();
    deadline.setRemainingTime(WaitMs);
    while (control.Playing() && !deadline.hasExpired())
        control.Poll();
    EXPECT_FALSE(control.Playing()) << "the end is seen";
    EXPECT_DOUBLE_EQ(control.GetPosition(), backend->duration()) << "at the end the position is the length";

    control.Run();
    EXPECT_TRUE(control.Playing());
    EXPECT_LT(control.GetPosition(), 0.5) << "Run at the end plays again from the start";
}

// Measures how finely the position moves while playing (read every 10 ms) and checks that the reads
// between frames never run backwards. The figures are printed, not asserted.
TEST_F(MpvBackend, PositionMovesBetweenFramesWithoutRunningBackwards)
{
    auto backend = make(MpvVideoBackend::Output::Null);
    ActiveMovieControl control(*backend);
    ASSERT_TRUE(control.Open(clips->path("clip.mp4"), nullptr));
    control.Run();
    std::set<double> raw, interpolated;
    double previous = -1;
    for (int i = 0; i < 60; ++i) {
        const double position = control.GetPosition();
        if (auto r = backend->rawTimePos())
            raw.insert(*r);
        if (position >= ClipFixtures::DurationSec - 0.1)
            break;
        EXPECT_GE(position, previous) << "read " << i;
        previous = position;
        interpolated.insert(position);
        QThread::msleep(10);
    }
    control.Pause();
    std::printf("position reads: %zu distinct raw values, %zu distinct read-out values\n", raw.size(),
                interpolated.size());
}

} // namespace
