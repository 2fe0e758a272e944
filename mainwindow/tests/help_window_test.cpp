// The help window on the shipped help pages.
#include "MainWindowTestBed.h"
#include "QtUiServices.h"

#include "util/UtilHelp.h"

#include <QDir>
#include <QPixmap>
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
    if (const QString shots = qEnvironmentVariable("CORVANTA_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        help.window()->grab().save(shots + QStringLiteral("/help-window.png"));
    }

    help.showTopic(QStringLiteral("/no/such/page.html"), corvanta::HelpDisplayTopic);
    EXPECT_TRUE(help.window()->page()->toPlainText().contains(QStringLiteral("Help page not found")));
    delete help.window();
}

} // namespace
