// Bar meter: the strip meter and the progress bar of the windows drawn to the pixel, clamping, the
// redraw that skips unchanged bars and repaints only changed columns, events passed on, stored
// properties, and the divisions a zero spacing or maximum would make.
#include "ControlTestSupport.h"

#include "PropertyBag.h"
#include "meter/VUMeter_UserCtrl.h"

#include "util/UtilColors.h"
#include "vb/ColorRef.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The level meter of a channel strip.
struct StripMeter {
    StripMeter()
    {
        meter.setBarWidth(4);
        meter.setBarShapeWidth(3);
        meter.setMaxValue(40);
        meter.setColor1(0xC000);
        meter.setColor2(0x80FF);
        meter.setShowEmptyBars(true);
        meter.setEmptyBarColor(0xE5E0E0);
        meter.setBackColor(0xC0C0C0);
        meter.setBorderColor(0x404040);
        meter.resize(237, 21);
        meter.show();
    }
    QRgb at(int x, int y) const { return meter.surface().pixel(x, y); }
    QApplication &app = widgetTestApp();
    VUMeter_UserCtrl meter;
};

// Paint rectangles a widget receives.
struct PaintSpy : QObject {
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted |= static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion painted;
};

TEST(BarMeterTest, StripMeterLightsBarsInTheRampColoursToThePixel)
{
    StripMeter strip;
    EXPECT_EQ(strip.meter.BarCount(), 59); // 237 / 4 = 59.25
    strip.meter.setValue(20);               // Lit 29.5 -> 30: bars 0 to 30
    EXPECT_EQ(strip.at(121, 10), qRgb(130, 159, 0)) << "bar 30";
    EXPECT_EQ(strip.at(1, 10), qRgb(0, 192, 0)) << "bar 0 in Color1";
    EXPECT_EQ(strip.at(125, 10), vb::ColorRefToArgb(0xE5E0E0)) << "bar 31 unlit";
    EXPECT_EQ(strip.at(123, 10), vb::ColorRefToArgb(0xC0C0C0)) << "the gap between bars";
    EXPECT_EQ(strip.at(121, 2), qRgb(130, 159, 0)) << "bars run from row 2";
    EXPECT_EQ(strip.at(121, 18), qRgb(130, 159, 0)) << "to row 18";
    EXPECT_EQ(strip.at(121, 1), vb::ColorRefToArgb(0xC0C0C0));
    EXPECT_EQ(strip.at(121, 19), vb::ColorRefToArgb(0xC0C0C0));
    EXPECT_EQ(strip.at(121, 0), vb::ColorRefToArgb(0x404040)) << "the border";
    EXPECT_EQ(strip.at(236, 10), vb::ColorRefToArgb(0x404040));
    EXPECT_EQ(renderOf(&strip.meter).pixel(121, 10), qRgb(130, 159, 0)) << "the window shows the surface";
    testshots::save(&strip.meter, QStringLiteral("bar-meter-strip-20-of-40"));

    struct Case {
        int32_t value;
        int lastLitBar; // -1: none
    };
    for (const Case c : {Case{0, -1}, Case{1, 1}, Case{40, 59}}) {
        strip.meter.setValue(c.value);
        for (int bar = 0; bar <= 58; ++bar)
            EXPECT_EQ(strip.at(bar * 4 + 1, 10) == vb::ColorRefToArgb(0xE5E0E0), bar > c.lastLitBar) << c.value << " bar " << bar;
    }
    EXPECT_EQ(strip.at(233, 10), qRgb(251, 129, 0)) << "bar 58: 58 x 255 / 59, 192 - 58 x 64 / 59";
    EXPECT_EQ(strip.at(236, 10), vb::ColorRefToArgb(0x404040)) << "bar 59 starts under the right border line";
}

TEST(BarMeterTest, ProgressBarValuesAreClampedAndUnlitPositionsShowTheBackground)
{
    widgetTestApp();
    VUMeter_UserCtrl progress;
    progress.setBarShapeWidth(3);
    progress.setBarWidth(4);
    progress.setColor1(0xFF8080);
    progress.setColor2(0xC00000);
    progress.resize(285, 13);
    progress.show();
    EXPECT_EQ(progress.BarCount(), 71);
    progress.setValue(50); // Lit 35.5 -> 36: 37 bars
    EXPECT_EQ(progress.surface().pixel(36 * 4 + 1, 6), qRgb(63, 63, 223)) << "bar 36: 128 - 36 x 128 / 71, 255 - 36 x 63 / 71";
    EXPECT_EQ(progress.surface().pixel(37 * 4 + 1, 6), qRgb(0xF0, 0xF0, 0xF0)) << "button face";

    progress.setValue(150);
    EXPECT_EQ(progress.Value(), 100);
    EXPECT_EQ(progress.surface().pixel(70 * 4 + 1, 6), qRgb(2, 2, 193)) << "bar 70, next to Color2";
    progress.setValue(-3);
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_EQ(progress.surface().pixel(1, 6), qRgb(0xF0, 0xF0, 0xF0));

    int32_t r = 0, g = 0, b = 0;
    Util_SplitRGB(0x80FF, r, g, b);
    EXPECT_EQ(QList<int32_t>({r, g, b}), QList<int32_t>({255, 128, 0}));
}

// The lit share and the bar count are rounded as VB rounds to a whole number: a half goes to the even
// neighbour. Ten bars of 3 pixels, so Value / 10 is the lit share.
TEST(BarMeterTest, AShareExactlyHalfWayBetweenTwoBarsGoesToTheEvenOne)
{
    widgetTestApp();
    VUMeter_UserCtrl meter;
    meter.setBorderVisible(false);
    meter.setBarWidth(3);
    meter.setBarShapeWidth(2);
    meter.setShowEmptyBars(true);
    meter.setEmptyBarColor(0x0000FF);
    meter.resize(30, 10);
    meter.show();
    ASSERT_EQ(meter.BarCount(), 10);
    struct Case {
        int32_t value;
        int lastLitBar; // -1: none
    };
    // 2.5 -> 2 and 0.5 -> 0 (half up would give 3 and 1); 3.5 -> 4; just under a half lights nothing.
    for (const Case c : {Case{25, 2}, Case{35, 4}, Case{5, 0}, Case{4, -1}, Case{45, 4}}) {
        meter.setValue(c.value);
        for (int bar = 0; bar < 10; ++bar)
            EXPECT_EQ(meter.surface().pixel(bar * 3 + 1, 5) == vb::ColorRefToArgb(0x0000FF), bar > c.lastLitBar) << c.value << " bar " << bar;
    }

    meter.resize(25, 10); // 25 / 2 = 12.5 positions of 2 pixels
    meter.setBarWidth(2);
    EXPECT_EQ(meter.BarCount(), 12);
    meter.resize(27, 10); // 13.5
    EXPECT_EQ(meter.BarCount(), 14);
}

TEST(BarMeterTest, AValueThatLightsTheSameBarsDrawsNothingAndAChangeRepaintsOnlyItsColumns)
{
    StripMeter strip;
    strip.meter.setValue(20);
    QApplication::processEvents();
    const qint64 drawn = strip.meter.surface().cacheKey();
    strip.meter.setValue(20);
    EXPECT_EQ(strip.meter.surface().cacheKey(), drawn);

    PaintSpy spy;
    strip.meter.installEventFilter(&spy);
    strip.meter.setValue(21); // Lit 30.975 -> 31: one more bar
    QApplication::processEvents();
    EXPECT_EQ(spy.painted.boundingRect(), QRect(124, 0, 3, 21));
    EXPECT_EQ(strip.at(125, 10) == vb::ColorRefToArgb(0xE5E0E0), false);
    strip.meter.removeEventFilter(&spy);
}

TEST(BarMeterTest, WindowEventsPassOnToTheHolder)
{
    StripMeter strip;
    QStringList seen;
    QObject::connect(&strip.meter, &VUMeter_UserCtrl::MouseDown, [&](int16_t b, int16_t s, float x, float y) {
        seen << QStringLiteral("MouseDown %1 %2 %3,%4").arg(b).arg(s).arg(x).arg(y);
    });
    QObject::connect(&strip.meter, &VUMeter_UserCtrl::MouseUp, [&](int16_t b, int16_t, float, float) { seen << QStringLiteral("MouseUp %1").arg(b); });
    QObject::connect(&strip.meter, &VUMeter_UserCtrl::Click, [&] { seen << "Click"; });
    QObject::connect(&strip.meter, &VUMeter_UserCtrl::KeyDown, [&](int16_t k, int16_t s) { seen << QStringLiteral("KeyDown %1 %2").arg(k).arg(s); });
    QObject::connect(&strip.meter, &VUMeter_UserCtrl::KeyPress, [&](int16_t a) { seen << QStringLiteral("KeyPress %1").arg(a); });
    QObject::connect(&strip.meter, &VUMeter_UserCtrl::KeyUp, [&](int16_t k, int16_t) { seen << QStringLiteral("KeyUp %1").arg(k); });
    QTest::mouseClick(&strip.meter, Qt::RightButton, Qt::ShiftModifier, QPoint(30, 7));
    QTest::keyClick(&strip.meter, Qt::Key_A);
    EXPECT_EQ(seen, QStringList({"MouseDown 2 1 30,7", "MouseUp 2", "Click", "KeyDown 65 0", "KeyPress 97", "KeyUp 65"}));
}

TEST(BarMeterTest, StoredPropertiesSkipDefaultsAndReadingDrawsOnlyAtTheNextResize)
{
    StripMeter strip;
    PropertyBag bag;
    strip.meter.WriteProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList({"BackColor", "BarShapeWidth", "BarWidth", "MaxValue", "Color2", "BorderColor",
                                       "ShowEmptyBars", "EmptyBarColor"}));

    widgetTestApp();
    VUMeter_UserCtrl read;
    PropertyBag none;
    read.WriteProperties(none);
    EXPECT_TRUE(none.keys().isEmpty());
    read.ReadProperties(bag);
    EXPECT_TRUE(read.surface().isNull());
    read.resize(237, 21);
    read.show();
    read.setValue(20);
    EXPECT_EQ(read.surface().pixel(121, 10), qRgb(130, 159, 0));
}

TEST(BarMeterTest, NoSpacingOrNoMaximumShowsAnEmptyMeter)
{
    StripMeter strip;
    strip.meter.setMaxValue(0);
    strip.meter.setValue(5);
    EXPECT_EQ(strip.meter.Value(), 0);
    EXPECT_EQ(strip.at(1, 10), vb::ColorRefToArgb(0xE5E0E0));
    strip.meter.setMaxValue(40);
    strip.meter.setBarWidth(0);
    strip.meter.setValue(40);
    EXPECT_EQ(strip.at(1, 10), vb::ColorRefToArgb(0xC0C0C0));
    EXPECT_EQ(strip.at(0, 10), vb::ColorRefToArgb(0x404040));
    strip.meter.resize(2, 21); // narrower than one spacing: one position, no ramp
    strip.meter.setBarWidth(4);
    EXPECT_EQ(strip.meter.BarCount(), 0);
}

} // namespace
