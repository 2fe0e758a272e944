// The splash window: its shape, its size, the version label and a picture of it.
#include "MainWindowTestBed.h"
#include "TestShots.h"
#include "frmStartUp.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Checks the splash window in two halves: the region data turned into a QRegion and probed point
// by point, and the window itself with its label and drawn picture. The sizes belong together: the
// region lies inside the 406 by 130 window.
TEST(Splash, RegionBlockAndShape)
{
    const auto data = frmStartUp::BuildRegionData();
    const uint8_t header[] = {32, 0, 0, 0, 1, 0, 0, 0, 16, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x96, 1, 0, 0, 129, 0, 0, 0};
    for (size_t i = 0; i < sizeof header; ++i)
        EXPECT_EQ(data[i], header[i]) << i;
    const QRegion region = frmStartUp::regionFromData(data);
    // The rectangle covers columns 1 to 405 and rows 1 to 128, so column 0 and rows 0 and 129 stay
    // outside, as the loops confirm.
    EXPECT_EQ(region.boundingRect(), QRect(1, 1, 405, 128));
    for (int y = 0; y < 130; ++y)
        EXPECT_FALSE(region.contains(QPoint(0, y))) << y; // column 0
    for (int x = 0; x < 406; ++x) {
        EXPECT_FALSE(region.contains(QPoint(x, 0))) << x;
        EXPECT_FALSE(region.contains(QPoint(x, 129))) << x;
        EXPECT_EQ(region.contains(QPoint(x, 1)), x >= 15 && x <= 392) << x; // the stepped top corners
    }
    EXPECT_TRUE(region.contains(QPoint(1, 60)));
    EXPECT_TRUE(region.contains(QPoint(405, 60)));
    // The bottom row starts at column 12, so its neighbour 11 is already cut off.
    EXPECT_FALSE(region.contains(QPoint(11, 128)));
    EXPECT_TRUE(region.contains(QPoint(12, 128)));
}

TEST(Splash, WindowAndVersionLabel)
{
    // Qt needs the application object before a widget is made.
    mainwindow_testing::application();
    frmStartUp splash;
    splash.setVersionText(QStringLiteral("Version: ") + QLatin1String(ProductVersion));
    EXPECT_EQ(splash.size(), QSize(406, 130));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.versionLabel()->text(), QStringLiteral("Version: 1.0.5"));
    EXPECT_EQ(splash.versionLabel()->pos(), QPoint(292, 44)); // 4380 and 660 twips at 96 dpi
    EXPECT_EQ(splash.versionLabel()->palette().color(QPalette::WindowText), QColor(0x40, 0, 0));
    EXPECT_TRUE(splash.versionLabel()->font().bold());

    // grab draws the widget into a pixmap, so the window need not be shown.
    const QImage picture = splash.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(406, 130));
    // The artwork was drawn: not one flat colour.
    EXPECT_NE(picture.pixelColor(20, 20), picture.pixelColor(200, 120));
    testshots::save(picture, QStringLiteral("splash"));
}

} // namespace
