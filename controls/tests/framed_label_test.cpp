// Framed label: the frame of both states to the pixel, the caption's place at 96 and 120 dpi, mouse
// events in the control's pixels, and the stored properties.
#include "ControlTestSupport.h"

#include "PropertyBag.h"
#include "label/ESV_Label.h"

#include "util/UtilColors.h"
#include "vb/ColorRef.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Compares a rendered label with computed pixels, then drives it with mouse events and property
// bags. The drawing tests share Label109x13, whose app member stands before label because members
// are built in that order and a widget needs the application first. expectFrame derives the
// expected colour of each pixel from its position and four colours, written blue, green, red from
// the high byte down. The defaults test builds its own label, since it needs one that has read an
// empty bag.
struct Label109x13 {
    Label109x13()
    {
        label.setCaption(QString()); // the frame alone
        label.resize(109, 13);
        label.show();
    }
    QApplication &app = widgetTestApp();
    ESV_Label label;
};

// Every pixel of a W x H frame in the given colours.
void expectFrame(const QImage &shot, uint32_t start, uint32_t body, uint32_t topRight, uint32_t bottomLeft)
{
    const int w = shot.width(), h = shot.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A corner lies on two frame lines at once, so it has to be tested before them or it
            // would be expected in a line's colour.
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            // Rows 1 to 5 are a gradient from start to body: row 1 has factor 0, row 3 has 0.5 and
            // row 5 has 1.
            uint32_t expected = body;
            if (corner)
                expected = 0xF0F0F0; // the button face behind the corners
            else if (y == 0 || x == w - 1)
                expected = topRight;
            else if (y == h - 1 || x == 0)
                expected = bottomLeft;
            else if (y <= 5)
                expected = static_cast<uint32_t>(Util_BlendColors(static_cast<int32_t>(start), static_cast<int32_t>(body), (y - 1) / 4.0f));
            // ASSERT leaves the helper at the first wrong pixel, so a bad frame gives one report
            // and not up to 109 x 13 = 1417.
            ASSERT_EQ(shot.pixel(x, y), vb::ColorRefToArgb(expected)) << x << "," << y;
        }
    }
}

TEST(FramedLabelTest, FrameOfBothStatesToThePixel)
{
    Label109x13 fixture;
    expectFrame(renderOf(&fixture.label), 0xCA9566, 0xFFF7D6, 0xBA8556, 0xDAA576);
    fixture.label.setSelected(true);
    expectFrame(renderOf(&fixture.label), 0xDAC5A6, 0xFFFFFF, 0xFF0000, 0xFF0000);
    fixture.label.setSelected(false);
    expectFrame(renderOf(&fixture.label), 0xCA9566, 0xFFF7D6, 0xBA8556, 0xDAA576);

    // The border colour is kept and stored without being drawn: the frame stays the same, yet its
    // key is in the bag. Caption is stored because the empty text differs from the default.
    fixture.label.setBorderColor(0x00FF00);
    expectFrame(renderOf(&fixture.label), 0xCA9566, 0xFFF7D6, 0xBA8556, 0xDAA576);
    PropertyBag bag;
    fixture.label.WriteProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList({"Caption", "BorderColor"}));
}

TEST(FramedLabelTest, CaptionStandsFourAndOneDesignPixelsInAndMouseEventsUseTheControlsPixels)
{
    Label109x13 fixture;
    ESV_Label &label = fixture.label;
    label.setCaption(QStringLiteral("Take 1"));
    // This is red. The frame's green channel is 0x85 or more, so the limit of 80 below keeps frame
    // pixels out of the count.
    label.setForeColor(0x0000FF);
    const QRect caption = label.label1Geometry();
    EXPECT_EQ(caption.topLeft(), QPoint(4, 1));
    const QImage shot = renderOf(&label);
    int red = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            red += qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(red, 10) << "the caption in its own colour over the frame";

    QStringList seen;
    QObject::connect(&label, &ESV_Label::MouseDown, [&](int16_t b, int16_t, float x, float y) { seen << QStringLiteral("MouseDown %1 %2,%3").arg(b).arg(x).arg(y); });
    QObject::connect(&label, &ESV_Label::Click, [&] { seen << "Click"; });
    QTest::mouseClick(&label, Qt::LeftButton, {}, caption.topLeft() + QPoint(2, 3)); // (2, 3) of the caption
    // A press without a release, so no second Click is expected.
    QTest::mousePress(&label, Qt::RightButton, {}, QPoint(100, 8));
    EXPECT_EQ(seen, QStringList({"MouseDown 1 6,4", "Click", "MouseDown 2 100,8"}));

    testshots::save(&label, QStringLiteral("framed-label-96"));
    ScopedDpi dpi(120);
    // At 120 dpi the factor is 1.25: 4 becomes 5, and 1.25 is rounded back to 1.
    EXPECT_EQ(label.label1Geometry().topLeft(), QPoint(5, 1));
    label.resize(CDPI_Class::instance().ScaleX(109), CDPI_Class::instance().ScaleY(13));
    label.setSelected(true);
    testshots::save(&label, QStringLiteral("framed-label-selected-120"));
}

TEST(FramedLabelTest, AnEmptyBagGivesTheDefaultsAndTheContainersFont)
{
    widgetTestApp();
    StdFont container;
    container.Name = QStringLiteral("Arial");
    container.Size = 9;
    ESV_Label label;
    label.ReadProperties(PropertyBag(), container);
    EXPECT_EQ(label.Caption(), "Label1");
    EXPECT_EQ(label.BackColor(), 0x8000000Fu);
    EXPECT_EQ(label.ForeColor(), 0x80000012u);
    EXPECT_TRUE(label.Font() == container);
    EXPECT_TRUE(label.Enabled());
    PropertyBag written;
    // Values equal to their defaults are left out, and so is a font that came from the container.
    label.WriteProperties(written);
    EXPECT_TRUE(written.keys().isEmpty());
}

} // namespace
