// DPI scaling rounds halves away from zero (MulDiv), unlike the rest of the program; the cursor
// position is read anew on every call.
#include "CDPI_Class.h"
#include "UTIL_MouseCursorPos_Class.h"

#include "WidgetTestApp.h"

#include <gtest/gtest.h>

namespace {

// The DPI and cursor objects are shared by the whole program, so each test swaps in its own
// sources and TearDown removes them.
struct DpiFixture : ::testing::Test {
    void useScreen(int32_t dpi, int32_t width = 1920, int32_t height = 1080)
    {
        // Captured by value, because the source is called again after this function's parameters
        // are gone.
        CDPI_Class::instance().setMetricsSource([=] { return ScreenMetrics{dpi, dpi, width, height}; });
        // Setting a source changes no values by itself; the reset reads it.
        CDPI_Class::instance().RESETMetrics();
    }
    void TearDown() override
    {
        // Cleared before the reset, or the reset would read the test's screen once more.
        CDPI_Class::instance().setMetricsSource({});
        CDPI_Class::instance().RESETMetrics();
        // The cursor test's source refers to a local variable of that test, so it must not outlive
        // it.
        UTIL_MouseCursorPos_Class::instance().setPositionSource({});
    }
};

// One row of expected results: scaled is value * dpi / 96, unscaled is value * 96 / dpi, and
// pointsToPixels is value * dpi / 72, each rounded to the nearest whole number.
struct ScaleCase {
    int32_t dpi;
    int32_t value;
    int32_t scaled;
    int32_t unscaled;
    int32_t pointsToPixels;
};

TEST_F(DpiFixture, ScalingRoundsHalvesAwayFromZero)
{
    const ScaleCase cases[] = {
        {96, 10, 10, 10, 13},    // 96 dpi returns every size unchanged; 10 pt = 13.33 px
        {96, -7, -7, -7, -9},
        {120, 10, 13, 8, 17},    // 12.5 -> 13 (not 12); 16.67 -> 17
        {120, -10, -13, -8, -17}, // -12.5 -> -13
        {120, 13, 16, 10, 22},   // UnScaleX(13) = 10.4 -> 10
        {144, 8, 12, 5, 16},     // PointsToPixels(8) = 16
        {144, 9, 14, 6, 18},     // 13.5 -> 14; PointsToPixels(9) = 18
        {0, 10, 0, -1, 0},       // a 0 DPI divides by zero: -1
    };
    for (const ScaleCase &c : cases) {
        useScreen(c.dpi);
        const CDPI_Class &dpi = CDPI_Class::instance();
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, value " << c.value);
        EXPECT_EQ(dpi.GetDpiX(), c.dpi);
        EXPECT_EQ(dpi.ScaleX(c.value), c.scaled);
        EXPECT_EQ(dpi.ScaleY(c.value), c.scaled);
        EXPECT_EQ(dpi.UnScaleX(c.value), c.unscaled);
        EXPECT_EQ(dpi.UnScaleY(c.value), c.unscaled);
        EXPECT_EQ(dpi.PointsToPixels(c.value), c.pointsToPixels);
    }
}

TEST_F(DpiFixture, ScreenSizeInDesignPixels)
{
    useScreen(120, 1920, 1080);
    const CDPI_Class &dpi = CDPI_Class::instance();
    // 1920 * 96 / 120 = 1536, and 1080 * 96 / 120 = 864.
    EXPECT_EQ(dpi.ScaledScreenWidth(), 1536);
    EXPECT_EQ(dpi.ScaledScreenHeight(), 864);
    // The limit itself counts as enough, but one pixel more in either direction fails, so both
    // sides must fit.
    EXPECT_TRUE(dpi.IsResolutionAtLeast(1536, 864));
    EXPECT_FALSE(dpi.IsResolutionAtLeast(1537, 864));
    EXPECT_FALSE(dpi.IsResolutionAtLeast(1536, 865));
}

TEST_F(DpiFixture, DpiIsReadOnlyAtReset)
{
    useScreen(120);
    int32_t reported = 144;
    // Installed without a reset, so the 120 read by useScreen still holds on the next line.
    CDPI_Class::instance().setMetricsSource([&] { return ScreenMetrics{reported, reported, 800, 600}; });
    EXPECT_EQ(CDPI_Class::instance().GetDpiX(), 120) << "a changed screen is seen only after RESETMetrics";
    EXPECT_EQ(CDPI_Class::instance().RESETMetrics(), 0);
    EXPECT_EQ(CDPI_Class::instance().GetDpiY(), 144);
    // No screen to ask: the last values stay.
    CDPI_Class::instance().setMetricsSource([] { return std::optional<ScreenMetrics>(); });
    CDPI_Class::instance().RESETMetrics();
    EXPECT_EQ(CDPI_Class::instance().GetDpiX(), 144);
}

TEST_F(DpiFixture, RealScreenOfTheOffscreenPlatformIs96Dpi)
{
    // No source is set in this test, so the reset asks Qt's screen, which needs the application
    // first.
    widgetTestApp();
    CDPI_Class::instance().RESETMetrics();
    EXPECT_EQ(CDPI_Class::instance().GetDpiX(), 96);
    EXPECT_EQ(CDPI_Class::instance().ScaleX(37), 37);
}

TEST_F(DpiFixture, CursorPositionIsReadOnEveryCall)
{
    QPoint pointer(-300, 25); // on a monitor left of the primary one
    // Captured by reference, so assigning to pointer moves the cursor without a new source; a
    // position cached at the first GetX would still give -300 below.
    UTIL_MouseCursorPos_Class::instance().setPositionSource([&] { return pointer; });
    EXPECT_EQ(UTIL_MouseCursorPos_Class::instance().GetX(), -300);
    pointer = QPoint(12, 40);
    EXPECT_EQ(UTIL_MouseCursorPos_Class::instance().GetX(), 12);
    EXPECT_EQ(UTIL_MouseCursorPos_Class::instance().GetY(), 40);
}

} // namespace
