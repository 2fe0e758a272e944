// Plivet end to end: the program's start with the example demonstration on its command line, in the
// real player window on an X server of the test's own (Xvfb, the xcb platform), with real libmpv
// playing the example's video. It plays to its first text; the screen then shows the window with the
// video's picture and that text, saved in the test's output folder.
#include "E2eSupport.h"
#include "VirtualDisplay.h"

#include "video/MpvVideoBackend.h"
#include "windows/frmEdit_Plivet.h"
#include "windows/PlivetApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

// Fontconfig's configuration and the X11 platform's D-Bus connection live to the end of the process
// (the libraries', not ours).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libmpv.so\n";
}

namespace {

// Pixels of the example's test pattern (strongly coloured) in an area, every fourth in each direction.
int colouredPixels(const QImage &shot, QRect area)
{
    int count = 0;
    area &= shot.rect();
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor c = shot.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 100)
                ++count;
        }
    return count;
}

TEST(PlivetExample, PlaysToItsFirstTextInTheRealWindow)
{
    const QString example = qEnvironmentVariable("CORVANTA_PROGRAM_DIR") + QStringLiteral("/examples/example.videodemo");
    ASSERT_TRUE(QFileInfo(example).isFile()) << example.toStdString();
    testing_fixtures::VirtualDisplay display(QStringLiteral("800x660x24"));
    if (!display.start())
        GTEST_SKIP() << "no Xvfb to start (scripts/setup.sh installs it)";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("DISPLAY", display.display().toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());

    int argc = 1;
    char name[] = "plivet";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);

    plivet::PlivetApp::Options options;
    options.backend = MpvVideoBackend::create({});
    ASSERT_NE(options.backend, nullptr) << "libmpv could not be set up";
    options.configFolder = home.path();
    plivet::PlivetApp app(std::move(options));
    ASSERT_TRUE(app.start({example}));
    ASSERT_FALSE(app.ended());
    plivet::frmEdit_Plivet &player = app.player();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player, 60000));

    // Played to the first text (it comes half a second into the video).
    const QString firstText = QStringLiteral("Welcome to Plivet.\nThis demonstration plays a short test video.");
    QElapsedTimer waited;
    waited.start();
    while (player.textPanel()->toPlainText() != firstText && waited.elapsed() < 60000)
        QTest::qWait(20);
    ASSERT_EQ(player.textPanel()->toPlainText().toStdString(), firstText.toStdString());
    // A moment for the video's frames and the text to be painted.
    QTest::qWait(500);

    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString file = QString::fromStdString(e2e::outputFolder("plivet")) + QStringLiteral("/first-text.png");
    EXPECT_TRUE(shot.save(file, "PNG")) << file.toStdString();
    // The video's picture in its place in the window, and the text's white letters on the black panel.
    const QRect video(player.videoOwner()->mapTo(&player, QPoint(0, 0)) + player.geometry().topLeft(), player.videoOwner()->size());
    EXPECT_GT(colouredPixels(shot, video), video.width() * video.height() / 16 / 4) << "the video's picture";
    const QRect text(player.textPanel()->mapTo(&player, QPoint(0, 0)) + player.geometry().topLeft(), player.textPanel()->size());
    int white = 0;
    for (int y = text.top(); y <= text.bottom() && y < shot.height(); ++y)
        for (int x = text.left(); x <= text.right() && x < shot.width(); ++x)
            white += qGray(shot.pixel(x, y)) > 200;
    EXPECT_GT(white, 50) << "the text's letters";

    player.close();
}

} // namespace
