// The help window on the shipped help pages.
#include "MainWindowTestBed.h"
#include "TestShots.h"
#include "QtUiServices.h"

#include "util/UtilHelp.h"

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

TEST(HelpWindow, ShowsTheShippedTopicsWithAndWithoutContents)
{
    mainwindow_testing::application();
    QtHelp help;
    for (const char *topic : {"html\\quick guide.html", "html\\shortcut keys.html", "html\\introduction.html"}) {
        const QString page = Util_HelpPagePath(QLatin1String(topic));
        ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
        help.showTopic(page, corvanta::HelpDisplayTopic);
        EXPECT_FALSE(help.window()->page()->toPlainText().isEmpty()) << topic;
        EXPECT_FALSE(help.window()->contents()->isVisible());
    }
    help.showTopic(Util_HelpPagePath(QStringLiteral("HTML\\Introduction.html")), corvanta::HelpDisplayToc);
    EXPECT_TRUE(help.window()->contents()->isVisible());
    EXPECT_TRUE(help.window()->contents()->toPlainText().contains(QStringLiteral("Shortcut keys")));
    EXPECT_TRUE(help.window()->page()->toPlainText().startsWith(QStringLiteral("Introduction")));
    EXPECT_TRUE(help.window()->screen()->availableGeometry().contains(help.window()->geometry()));
    testshots::save(help.window(), QStringLiteral("help-window"));

    help.showTopic(QStringLiteral("/no/such/page.html"), corvanta::HelpDisplayTopic);
    EXPECT_TRUE(help.window()->page()->toPlainText().contains(QStringLiteral("Help page not found")));

    // Escape, wherever the focus is in the window, closes it; the next topic shows it again.
    for (QWidget *focus : {static_cast<QWidget *>(help.window()->page()), static_cast<QWidget *>(help.window()->contents())}) {
        help.showTopic(Util_HelpPagePath(QStringLiteral("html\\introduction.html")), corvanta::HelpDisplayToc);
        ASSERT_TRUE(help.window()->isVisible());
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(help.window()->isVisible());
    }
    delete help.window();
}

} // namespace

namespace {

TEST(HelpWindow, FitsIntoTheAvailableScreenArea)
{
    const QMargins frame(8, 32, 8, 8);
    struct Case {
        const char *name;
        QRect wanted, available, expected;
    };
    const Case cases[] = {
        {"fits where it is", {100, 100, 820, 560}, {0, 0, 1280, 1000}, {100, 100, 820, 560}},
        {"runs past the bottom", {230, 600, 820, 560}, {0, 0, 1280, 1000}, {230, 432, 820, 560}},
        {"above and left of the screen", {-50, -20, 820, 560}, {0, 0, 1280, 1000}, {8, 32, 820, 560}},
        {"taller than the screen", {0, 0, 820, 1200}, {0, 0, 1280, 1000}, {8, 32, 820, 960}},
        {"small second screen with a panel", {1500, 0, 820, 560}, {1280, 40, 640, 480}, {1288, 72, 624, 440}},
        {"centred on a 600-high screen", {102, 20, 820, 560}, {0, 0, 1024, 600}, {102, 32, 820, 560}},
    };
    for (const Case &c : cases) {
        const QRect fit = FitWindowInto(c.wanted, c.available, frame);
        EXPECT_EQ(fit, c.expected) << c.name;
        EXPECT_TRUE(c.available.contains(fit.marginsAdded(frame))) << c.name;
    }
}

} // namespace

namespace {

// The main window's first place on a screen: centred at its designed size where that fits; on a
// 1024 x 600 screen moved in and narrowed so that its frame (title bar and menu included) is whole on
// the screen, never starting left of it.
TEST(MainWindowPlacement, OpensWholeOnSmallScreens)
{
    mainwindow_testing::MainWindowTestBed bed;
    const QSize designed = bed.window->size();
    ASSERT_GT(designed.width(), 1024 - 16) << "the case below is a real one";
    const QMargins frame = UsualWindowFrame();
    struct Case {
        const char *name;
        QRect available;
    };
    const Case cases[] = {
        {"1024 x 600", {0, 0, 1024, 600}},
        {"1024 x 600 with a bottom panel", {0, 0, 1024, 570}},
        {"1280 x 800", {0, 0, 1280, 800}},
        {"a second screen at 1920", {1920, 0, 1024, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = frmMain::startGeometry(designed, c.available);
        EXPECT_TRUE(c.available.contains(place.marginsAdded(frame)));
        EXPECT_GE(place.left() - frame.left(), c.available.left());
        if (c.available.width() >= designed.width() + 16) {
            EXPECT_EQ(place.size(), designed);
            EXPECT_EQ(place.center().x(), c.available.center().x());
        }
    }
    // A window smaller than the screen's room keeps its size, whatever the place asked.
    const QRect small = frmMain::startGeometry(QSize(800, 500), QRect(0, 0, 1024, 600));
    EXPECT_EQ(small.size(), QSize(800, 500));
}

} // namespace
