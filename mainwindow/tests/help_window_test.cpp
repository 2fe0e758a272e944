// The help window on the shipped help pages.
#include "MainWindowTestBed.h"
#include "TestShots.h"
#include "QtUiServices.h"

#include "util/UtilHelp.h"

#include <QDir>
#include <QPixmap>
#include <QScreen>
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
    };
    for (const Case &c : cases) {
        const QRect fit = FitWindowInto(c.wanted, c.available, frame);
        EXPECT_EQ(fit, c.expected) << c.name;
        EXPECT_TRUE(c.available.contains(fit.marginsAdded(frame))) << c.name;
    }
}

} // namespace
