// The real plivet program on the example demonstration, with real libmpv, on an X server of its own
// (Xvfb on a free display): it shows its window and plays the example's video with its first text.
// Screenshots come from the ffmpeg tool's X11 capture; with CORVANTA_SHOTS_DIR set the last one is kept
// there to look at.
#include "TestShots.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct Process {
    QProcess process;
    ~Process()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// The window's inner corner, found by the light grey time panel 210 pixels to its right; (-1, -1) when
// the panel is not on the screen.
QPoint windowOrigin(const QImage &shot)
{
    const QRgb panel = qRgb(224, 224, 224);
    for (int y = 0; y + 24 < shot.height(); ++y)
        for (int x = 210; x + 152 < shot.width(); ++x)
            if (shot.pixel(x, y) == panel && shot.pixel(x + 152, y + 24) == panel && shot.pixel(x + 76, y + 2) == panel
                && (x == 0 || shot.pixel(x - 1, y) != panel) && (y == 0 || shot.pixel(x, y - 1) != panel))
                return {x - 210, y};
    return {-1, -1};
}

// Counts the white pixels of a text on the black text panel.
int whitePixels(const QImage &shot, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) > 200)
                ++count;
    return count;
}

// Counts the pixels of the example's test pattern (strongly coloured) in the video area.
int colouredPixels(const QImage &shot, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); y += 4)
        for (int x = area.left(); x <= area.right() && x < shot.width(); x += 4) {
            const QColor c = shot.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 100)
                ++count;
        }
    return count;
}

TEST(PlivetProgram, PlaysTheExampleOnARealDisplay)
{
    int argc = 1;
    char name[] = "plivet-xvfb-test";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    const QDir programDir(qEnvironmentVariable("CORVANTA_PROGRAM_DIR"));
    const QString plivet = programDir.filePath("plivet");
    const QString example = programDir.filePath("examples/example.videodemo");
    ASSERT_TRUE(QFileInfo(plivet).isExecutable()) << plivet.toStdString();
    ASSERT_TRUE(QFileInfo(example).isFile()) << example.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    testing_fixtures::VirtualDisplay xvfb(QStringLiteral("800x660x24"));
    ASSERT_TRUE(xvfb.start()) << "Xvfb gave no display number";
    const QString display = xvfb.display();
    QElapsedTimer waited;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", dir.path());
    Process program;
    program.process.setProcessEnvironment(env);
    program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.process.start(plivet, {example});
    ASSERT_TRUE(program.process.waitForStarted(30000));

    // Wait (bounded) until the window shows its time panel and the video's picture.
    const QString shotPath = dir.filePath("plivet.png");
    QImage shot;
    bool seen = false;
    waited.start();
    while (!seen && waited.elapsed() < 90000) {
        QThread::msleep(500);
        ASSERT_EQ(program.process.state(), QProcess::Running) << "plivet ended";
        QProcess grab;
        grab.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "800x660", "-i",
                              display, "-frames:v", "1", shotPath});
        if (!grab.waitForFinished(30000) || grab.exitCode() != 0)
            continue;
        shot = QImage(shotPath).convertToFormat(QImage::Format_RGB32);
        const QPoint window = windowOrigin(shot);
        seen = window.x() >= 0 && colouredPixels(shot, QRect(window + QPoint(0, 28), QSize(586, 480))) > 500
               && whitePixels(shot, QRect(window + QPoint(0, 520), QSize(500, 60))) > 50;
    }
    if (!shot.isNull())
        testshots::save(shot, "plivet-xvfb");
    EXPECT_TRUE(seen) << "no window with a playing video on " << display.toStdString();
}

} // namespace
