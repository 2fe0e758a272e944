// Picture sliders: the shared value model, each slider's geometry and pointer mapping with the
// examples of the strips (a 222-pixel level with 12-pixel tiles, the 6..114 fill track, the pan knob),
// the order of mouse and change events, the stored properties, and the drawn pictures.
#include "ControlTestSupport.h"

#include "PropertyBag.h"
#include "sliders/imgHFill.h"
#include "sliders/imgHScroll.h"
#include "sliders/imgVScroll.h"
#include "sliders/SliderPictures.h"

#include "QtPrinters.h"

#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Every pixel is the same opaque colour, so a test can read one pixel to tell which picture was
// drawn there. The 32-bit format lets pixel() return exactly the value that was filled in.
QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Both differ from the black outline and the 0xF0 grey surface, so a pixel read from a render
// names its source without doubt.
const QRgb Lit = qRgb(200, 0, 0);
const QRgb Unlit = qRgb(90, 90, 90);

// Records what a slider announces and reports, in order.
struct Recorder {
    // The lambdas capture this, so a Recorder must stay where it was built and outlive every
    // signal it listens to; a copy would not receive anything. Slots run in connection order, so a
    // Recorder made before other handlers logs an event before they react to it.
    explicit Recorder(PictureSlider &slider)
    {
        QObject::connect(&slider, &PictureSlider::ValueChanged, [this](float v) { events << QStringLiteral("changed %1").arg(v); announced << v; });
        QObject::connect(&slider, &PictureSlider::PropertyChanged, [this](const QString &key) { events << key; });
        QObject::connect(&slider, &PictureSlider::Click, [this] { events << QStringLiteral("Click"); });
        // The stored value is read while the handler runs, not afterwards. This is how the tests
        // tell a slider that raises the event before setting its value from one that raises it
        // after.
        QObject::connect(&slider, &PictureSlider::MouseDown, [this, &slider](int16_t b, int16_t, float x, float y) {
            events << QStringLiteral("MouseDown %1 %2,%3 at %4").arg(b).arg(x).arg(y).arg(slider.storedValue());
        });
        QObject::connect(&slider, &PictureSlider::MouseUp, [this](int16_t b, int16_t, float, float) { events << QStringLiteral("MouseUp %1").arg(b); });
    }
    QStringList events;
    // Holds the announced numbers alone, so counts and values can be compared without the property
    // and mouse entries in between.
    QList<float> announced;
};

// A ready level slider for the tests: 222 / 12 = 18.5, so 18 whole tiles fit and 6 pixels of
// surface remain below them.
struct StripLevel {
    StripLevel()
    {
        slider.resize(38, 222);
        slider.show(); // resizes reach a shown control at once
        slider.setEmpty_Img(solid(38, 12, Unlit));
        slider.setFilled_Img(solid(38, 12, Lit));
    }
    // Counts by the picture each tile carries, not by a render. It stops at LastTileIndex because
    // tiles beyond it stay in the array, hidden, after the slider is made shorter.
    int filledTiles() const
    {
        int filled = 0;
        for (int i = 0; i <= slider.LastTileIndex(); ++i)
            filled += slider.Image1()[i].picture.pixel(0, 0) == Lit ? 1 : 0;
        return filled;
    }
    QApplication &app = widgetTestApp(); // before the slider
    imgVScroll slider;
};

TEST(PictureSlidersTest, EveryAssignmentIsClampedAnnouncedRedrawnAndReportedAlsoWhenUnchanged)
{
    widgetTestApp();
    // stored is the clamped value that is kept; read is what Value() returns, which is also the
    // number that is announced.
    struct Case {
        float min, max;
        bool useInt;
        float assigned, stored, read;
    };
    // The lower limit is applied first and the upper limit last, so with the inverted range 10 to
    // 5 both 7 and 2 end at 5. Whole-number reading rounds down rather than toward zero: 80.6
    // reads 80 and -0.5 reads -1, while the stored value keeps its fraction. NaN ends at 0 instead
    // of passing through the clamp.
    const Case cases[] = {
        {0, 100, true, 120, 100, 100},   {0, 100, true, -5, 0, 0},        {10, 5, true, 7, 5, 5},
        {10, 5, true, 2, 5, 5},          {0, 100, true, 80.6f, 80.6f, 80}, {-100, 100, true, -0.5f, -0.5f, -1},
        {0, 100, false, 80.6f, 80.6f, 80.6f}, {0, 100, true, std::nanf(""), 0, 0},
    };
    for (const Case &c : cases) {
        imgHScroll slider;
        slider.setMinValue(c.min);
        slider.setMaxValue(c.max);
        slider.setUseIntValue(c.useInt);
        // Attached after the range is set, so events[0] is the first announcement and events[1]
        // the property report that follows it.
        Recorder seen(slider);
        slider.setValue(c.assigned);
        slider.setValue(c.assigned);
        EXPECT_FLOAT_EQ(slider.storedValue(), c.stored) << c.assigned;
        EXPECT_FLOAT_EQ(slider.Value(), c.read) << c.assigned;
        // Two equal entries show that the second, unchanged assignment is announced as well, and
        // with the read value: storing 80.6 announces 80.
        EXPECT_EQ(seen.announced, QList<float>({c.read, c.read}));
        EXPECT_EQ(seen.events[1], "Value") << "announced before the property is reported";
    }

    // A holder that assigns again from its handler nests a second assignment inside the first.
    imgHFill slider;
    // Has to be connected before the handler below; otherwise the nested "changed 50" would be
    // logged ahead of "changed 90".
    Recorder seen(slider);
    QObject::connect(&slider, &PictureSlider::ValueChanged, [&slider](float v) {
        if (v > 50)
            slider.setValue(50);
    });
    slider.setValue(90);
    // The inner assignment runs to its end inside the outer announcement, so both property reports
    // come last. The outer one does not write 90 back afterwards, and the handler stops recursing
    // because 50 is not above 50.
    EXPECT_EQ(seen.events, QStringList({"changed 90", "changed 50", "Value", "Value"}));
    EXPECT_EQ(slider.Value(), 50);
}

TEST(PictureSlidersTest, LevelSliderStacksTilesAndFillsTheLowestOnes)
{
    StripLevel level;
    imgVScroll &slider = level.slider;
    EXPECT_EQ(slider.LastTileIndex(), 17);
    // The tiles end at 18 x 12 = 216, not at the control's height of 222. Pointer mapping uses
    // this same edge.
    EXPECT_EQ(slider.Image1()[17].top + slider.Image1()[17].height, 216);

    // The tile count is rounded to the nearest whole number, so 14.4 gives 14 lit tiles, and they
    // fill from the bottom, where the indexes are highest.
    slider.setValue(80); // 18 x 0.8 = 14.4 tiles: 4 to 17
    EXPECT_EQ(level.filledTiles(), 14);
    EXPECT_EQ(slider.Image1()[3].picture.pixel(0, 0), Unlit);
    EXPECT_EQ(slider.Image1()[4].picture.pixel(0, 0), Lit);
    const QImage shot = slider.grab().toImage();
    // Row 3 x 12 + 6 is the middle of tile 3, the last unlit one; the next check reads the middle
    // of tile 4, the first lit one.
    EXPECT_EQ(shot.pixel(19, 3 * 12 + 6), Unlit);
    EXPECT_EQ(shot.pixel(19, 4 * 12 + 6), Lit);
    EXPECT_EQ(shot.pixel(19, 219), qRgb(0xF0, 0xF0, 0xF0)) << "below the last tile: the surface";
    EXPECT_EQ(shot.pixel(0, 100), qRgb(0, 0, 0)) << "the outline in the window-text colour";

    slider.setValue(80.6f); // reads 80, but the level uses the rounded offset 81: 14.58 tiles
    EXPECT_EQ(level.filledTiles(), 15);

    slider.setUseIntValue(false);
    slider.setMaxValue(1); // offset and span are rounded before they divide
    // The offset 0.5 rounds to 0 and leaves the level empty, while 0.6 rounds to 1, the whole
    // span, and fills it. A range this small can therefore only show empty or full.
    slider.setValue(0.5f);
    EXPECT_EQ(level.filledTiles(), 0);
    slider.setValue(0.6f);
    EXPECT_EQ(level.filledTiles(), 18);
    // Changing the limit redraws the level at once, without a new assignment, and a zero span must
    // not reach the division.
    slider.setMaxValue(0); // an empty span shows an empty level
    EXPECT_EQ(level.filledTiles(), 0);

    // 100 / 12 = 8.33, so tiles 0 to 7 fit. The others can still be indexed but are no longer
    // visible.
    slider.resize(38, 100); // shorter: 8 tiles, the rest hidden
    EXPECT_EQ(slider.LastTileIndex(), 7);
    EXPECT_FALSE(slider.Image1()[8].visible);
    EXPECT_FALSE(slider.Image1()[17].visible);
}

TEST(PictureSlidersTest, LevelSliderTakesItsValueFromYAfterRaisingTheMouseEvent)
{
    StripLevel level;
    imgVScroll &slider = level.slider;
    Recorder seen(slider);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(10, 54));
    EXPECT_EQ(seen.events[0], "MouseDown 1 10,54 at 0") << "raised before the value is set";
    EXPECT_FLOAT_EQ(slider.storedValue(), 75); // 100 x (1 - 54 / 216)
    // The button is still held from the press above, so this is a drag. Positions outside the
    // tiles are limited to the ends of the range rather than extrapolated.
    QTest::mouseMove(&slider, QPoint(10, -40));
    EXPECT_FLOAT_EQ(slider.storedValue(), 100) << "above the top edge";
    // Row 216 is already the first one below the tiles, yet no Click follows, as the press began
    // on a tile.
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(10, 216));
    EXPECT_FLOAT_EQ(slider.storedValue(), 0) << "the lowest tile's lower edge";
    EXPECT_FALSE(seen.events.contains("Click")) << "a click on a tile raises nothing";

    seen.events.clear();
    seen.announced.clear();
    // Both positions lie below the tiles, so the second assignment repeats the first value and is
    // still announced.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(10, 219)); // the surface below the tiles
    EXPECT_EQ(seen.announced.size(), 2) << "press and release each set the value";
    EXPECT_TRUE(seen.events.contains("Click"));

    slider.resize(38, 20); // one tile: no level, and the mouse sets nothing
    // Cleared after the resize, so that only the mouse click can add an announcement.
    seen.announced.clear();
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_TRUE(seen.announced.isEmpty());
}

TEST(PictureSlidersTest, FillSliderMapsItsTrackAndRaisesMouseEventsAfterTheValue)
{
    widgetTestApp();
    imgHFill slider;
    Recorder seen(slider);
    slider.setBackgroundIMG(solid(119, 22, qRgb(220, 220, 220)));
    EXPECT_EQ(slider.size(), QSize(119, 22));
    // The background sizes the control and sets MaxX to its width less 2, 119 - 2 = 117. MaxX is
    // reported first because it changes while the background is still being assigned.
    EXPECT_EQ(slider.MaxX(), 117);
    EXPECT_EQ(seen.events, QStringList({"MaxX", "BackgroundIMG"}));
    slider.setFillImg(solid(119, 22, Lit));
    slider.setFillBorderImg(solid(3, 22, qRgb(0, 0, 200)));
    // The track limits follow the background, since assigning a background overwrites MaxX.
    slider.setMinX(6);
    slider.setMaxX(114);
    slider.setMaxValue(16);

    struct Case {
        int x;
        float value;
        int edge;
    };
    // With the track 6 to 114, x = 60 lies (60 - 6) / 108 = 0.5 along it, which gives 8 of 16.
    // Positions 3 and 200 are outside, so value and fill edge stop at the track's ends.
    for (const Case c : {Case{60, 8, 60}, Case{3, 0, 6}, Case{200, 16, 114}}) {
        seen.events.clear();
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(c.x, 10));
        EXPECT_FLOAT_EQ(slider.storedValue(), c.value) << c.x;
        EXPECT_EQ(slider.fillEdge(), c.edge) << c.x;
        EXPECT_TRUE(seen.events.last().startsWith(QStringLiteral("MouseDown 1 %1,10 at %2").arg(c.x).arg(c.value))) << "after the value";
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(c.x, 10));
    }
    // Taken after the last case, with the fill edge at 114: column 113 still shows the fill and
    // column 115 falls in the 3-pixel border picture.
    const QImage shot = slider.grab().toImage();
    EXPECT_EQ(shot.pixel(113, 10), Lit);
    EXPECT_EQ(shot.pixel(115, 10), qRgb(0, 0, 200));

    slider.setMaxValue(32); // the range changes; the fill stays until the next assignment
    EXPECT_EQ(slider.fillEdge(), 114);
}

TEST(PictureSlidersTest, KnobSliderPlacesItsKnobInsideTheTrackAndRaisesNoMouseEvents)
{
    widgetTestApp();
    imgHScroll slider;
    Recorder seen(slider);
    slider.setBackgroundIMG(solid(119, 22, qRgb(220, 220, 220)));
    slider.setMinValue(-100);
    slider.setMaxValue(100);
    slider.setButtonIMG(solid(15, 22, Lit));
    EXPECT_EQ(slider.knobLeft(), 0) << "a new knob picture is not moved";
    // The knob's left edge travels 119 - 15 = 104 pixels. The value 0 is half way through -100 to
    // 100, so the knob stands at 52, and 100 puts it at 104.
    slider.setValue(0);
    EXPECT_EQ(slider.knobLeft(), 52);
    slider.setValue(100);
    EXPECT_EQ(slider.knobLeft(), 104);
    seen.events.clear();
    // Column 119 is one past the last column of the picture and still gives the maximum, not more.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(119, 10));
    EXPECT_FLOAT_EQ(slider.storedValue(), 100);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(seen.events.filter("Mouse"), QStringList());
    EXPECT_TRUE(seen.events.contains("Click"));

    imgHScroll fresh; // MinX = MaxX = 0 until a background arrives: the pointer sets nothing
    Recorder none(fresh);
    QTest::mouseClick(&fresh, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(none.announced.isEmpty());
}

// The three sliders fade while the window they are on is disabled, whatever their stored Enabled
// property says; their pictures come back unchanged when it is enabled again.
TEST(PictureSlidersTest, SlidersLookDisabledWhileTheirWindowIsDisabled)
{
    widgetTestApp();
    // The window is the parent of the sliders and deletes them, so the plain new calls below need
    // no matching delete.
    QWidget window;
    auto *level = new imgVScroll(&window);
    level->resize(38, 60);
    level->setFilled_Img(solid(38, 12, Lit));
    level->setEmpty_Img(solid(38, 12, Unlit));
    level->setValue(100);
    auto *fill = new imgHFill(&window);
    fill->setBackgroundIMG(solid(119, 22, Unlit));
    fill->setFillImg(solid(119, 22, Lit));
    fill->setValue(100);
    auto *knob = new imgHScroll(&window);
    knob->setBackgroundIMG(solid(119, 22, Unlit));
    knob->setButtonIMG(solid(15, 22, Lit));
    knob->setValue(50);
    window.show();
    // Each point must lie on a lit part: the lowest of the five level tiles, the middle of the
    // full fill, and the knob's centre. The last is computed from knobLeft(), so the table has to
    // come after the values are set.
    const std::tuple<const char *, PictureSlider *, QPoint> cases[] = {
        {"level", level, QPoint(19, 54)},
        {"fill", fill, QPoint(60, 10)},
        {"knob", knob, QPoint(knob->knobLeft() + 7, 10)},
    };
    std::vector<QImage> enabled;
    for (const auto &[name, slider, lit] : cases) {
        enabled.push_back(renderOf(slider));
        EXPECT_EQ(enabled.back().pixel(lit), Lit) << name;
    }

    window.setEnabled(false);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &[name, slider, lit] = cases[i];
        SCOPED_TRACE(name);
        const QRgb faded = renderOf(slider).pixel(lit);
        // The lit red has a grey level of 68, so the faded pixel must exceed 108 on its way to the
        // light surface; the next check requires that red still outweighs green.
        EXPECT_GT(qGray(faded), qGray(Lit) + 40) << "toward the surface";
        EXPECT_LT(qGreen(faded) - qRed(faded), 0) << "still the picture's hue";
    }

    // Whole renders are compared with those taken before, so fading must not alter the stored
    // pictures or leave a trace.
    window.setEnabled(true);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(renderOf(std::get<1>(cases[i])), enabled[i]) << std::get<0>(cases[i]);
}

TEST(PictureSlidersTest, StoredPropertiesSkipDefaultsAndReadingNeitherClampsNorAnnounces)
{
    StripLevel level;
    PropertyBag empty;
    level.slider.WriteProperties(empty);
    EXPECT_EQ(empty.keys(), QStringList({"Empty_Img", "Filled_Img", "ShowBorder"}))
        << "a new slider differs from the stored defaults only in its pictures and its visible outline";

    // The stored value 150 lies above the range's upper limit on purpose, to show that reading
    // keeps it as it is, whereas an assignment would clamp it.
    PropertyBag bag;
    bag.write(QStringLiteral("Value"), 150.0f, 0.0f);
    bag.write(QStringLiteral("MinX"), 6, 0);
    bag.write(QStringLiteral("MaxX"), 114, 0);
    bag.writePicture(QStringLiteral("BackgroundIMG"), solid(119, 22, Unlit));
    bag.writePicture(QStringLiteral("FillBorderImg"), solid(3, 22, Lit));
    imgHFill fill;
    fill.resize(200, 30);
    Recorder seen(fill);
    fill.ReadProperties(bag);
    EXPECT_TRUE(seen.events.isEmpty());
    EXPECT_FLOAT_EQ(fill.storedValue(), 150);
    EXPECT_EQ(fill.size(), QSize(200, 30)) << "reading does not size the control to its background";
    // The stored 114 stands; the background being read does not replace it with 117 as
    // setBackgroundIMG would.
    EXPECT_EQ(fill.MaxX(), 114);
    EXPECT_EQ(fill.fillEdge(), 114) << "a stored value above the range shows a full fill";

    PropertyBag written;
    fill.WriteProperties(written);
    // Only what differs from the stored defaults is written back, and the unclamped 150 survives
    // the round trip.
    EXPECT_EQ(written.keys(), QStringList({"Value", "BackgroundIMG", "FillBorderImg", "MinX", "MaxX"}));

    PropertyBag extreme; // a damaged bag: the knob stays on a 16-bit position
    // The distance between these limits is 4294967295, too large for a 32-bit integer, so the knob
    // position has to be worked out in a wider type and then limited.
    extreme.write(QStringLiteral("MinX"), INT32_MIN, 0);
    extreme.write(QStringLiteral("MaxX"), INT32_MAX, 0);
    extreme.write(QStringLiteral("Value"), 100.0f, 0.0f);
    imgHScroll knob;
    knob.ReadProperties(extreme);
    EXPECT_EQ(knob.knobLeft(), 32767);

    imgVScroll read;
    // An empty bag yields the stored defaults, which are not those of a new slider: the outline is
    // off here, although a new level slider shows it.
    read.ReadProperties(PropertyBag());
    EXPECT_FALSE(read.ShowBorder());
    EXPECT_EQ(read.BorderColor(), 0x80000008u);
    EXPECT_FALSE(read.Enabled());
    EXPECT_TRUE(imgHScroll().Enabled());
}

// The shipped pictures on the strip's three sliders, at 96 and 120 dpi (CORVANTA_SHOTS_DIR keeps the
// renders): the tiles grow with the screen, so the level keeps its 18 tiles.
TEST(PictureSlidersTest, ShippedPicturesFollowTheScreensDpi)
{
    widgetTestApp();
    for (const int32_t screenDpi : {96, 120}) {
        ScopedDpi scoped(screenDpi);
        // Fetched while ScopedDpi is in force, so the scaled sizes below follow this round's
        // resolution.
        const CDPI_Class &dpi = CDPI_Class::instance();
        const int scale = screenDpi == 96 ? 0 : 1;
        // At 120 dpi sizes grow by 1.25 and halves round up: 38 becomes 47.5 and then 48, and 12
        // becomes exactly 15.
        EXPECT_EQ(sliderPicture("level-tile-lit").size(), QSize(38 + scale * 10, 12 + scale * 3));
        EXPECT_EQ(sliderPicture("knob").size(), QSize(15 + scale * 4, 22 + scale * 6));

        QWidget strip;
        strip.resize(dpi.ScaleX(200), dpi.ScaleY(240));
        auto *level = new imgVScroll(&strip);
        level->setGeometry(dpi.ScaleX(8), dpi.ScaleY(8), dpi.ScaleX(38), dpi.ScaleY(222));
        level->setEmpty_Img(sliderPicture("level-tile-unlit"));
        level->setFilled_Img(sliderPicture("level-tile-lit"));
        level->setValue(80);
        auto *fill = new imgHFill(&strip);
        fill->move(dpi.ScaleX(60), dpi.ScaleY(8));
        fill->setBackgroundIMG(sliderPicture("fill-track"));
        fill->setFillImg(sliderPicture("fill-bar"));
        fill->setFillBorderImg(sliderPicture("fill-edge"));
        fill->setMinX(dpi.ScaleX(6));
        fill->setMaxX(dpi.ScaleX(114));
        fill->setMaxValue(16);
        fill->setValue(8);
        auto *pan = new imgHScroll(&strip);
        pan->move(dpi.ScaleX(60), dpi.ScaleY(40));
        pan->setBackgroundIMG(sliderPicture("knob-track"));
        pan->setButtonIMG(sliderPicture("knob"));
        pan->setMinValue(-100);
        pan->setValue(0);
        strip.show();
        // An assertion that ends the test, because the checks below index tile 17.
        ASSERT_EQ(level->LastTileIndex(), 17) << screenDpi;
        // Scaled track limits can add up to an odd number, which puts the exact middle between two
        // pixels; hence the tolerance of half a pixel.
        EXPECT_NEAR(fill->fillEdge(), (fill->MinX() + fill->MaxX()) / 2.0, 0.5) << "half way along the track";
        EXPECT_EQ(pan->knobLeft() * 2 + pan->ButtonIMG().width(), pan->width()) << "the knob stands in the middle";
        // At 80 of 100, tile 17 is lit and tile 0 is not. Row 5 of a tile lies inside it at both
        // tile heights, 12 and 15.
        const QImage shot = renderOf(level);
        EXPECT_NE(shot.pixel(level->width() / 2, level->Image1()[17].top + 5), shot.pixel(level->width() / 2, level->Image1()[0].top + 5))
            << "lit and unlit tiles differ";
        testshots::save(&strip, QStringLiteral("sliders-%1").arg(screenDpi));
    }
    // An unknown name gives a null image rather than a failure, so callers can test for it.
    EXPECT_TRUE(sliderPicture("no-such-picture").isNull());
}

} // namespace
