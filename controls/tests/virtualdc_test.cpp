// The drawing surface keeps the Windows pixel rules the drawing code relies on (exclusive line ends and
// rectangle edges), its copies remember the last area copied out, and its font sizes follow the
// point-to-pixel rules.
#include "UTIL_VirtualDC.h"

#include "ControlTestSupport.h"

#include "vb/ColorRef.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Draws on small in-memory surfaces and reads single pixels back, so an edge that is off by one
// shows as a wrong coordinate. The fixture supplies a parent context, from which a surface takes
// its colours, font and resolution at Create and to which Paint copies by default. Tests therefore
// change the parent first and create the surface afterwards. The last tests render sample pictures
// and check which installed fonts replace the Windows faces.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// Image pixels keep red in the high colour byte, while the surface's colours keep it in the
// lowest, so pixels are converted before comparing: opaque red 0xFFFF0000 becomes 0x0000FF.
uint32_t colorRefAt(const QImage &image, int x, int y) { return vb::ArgbToColorRef(image.pixel(x, y)); }

// The pixels of a surface in one colour, in row order.
std::vector<std::pair<int, int>> painted(const UTIL_VirtualDC &surface, uint32_t colorRef)
{
    // Row order matters to callers that compare whole lists: a 3 by 2 block at (2, 1) gives (2,1),
    // (3,1), (4,1), then (2,2) and so on. Matching is exact, so blended edge pixels of text are
    // not counted.
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < surface.image().height(); ++y)
        for (int x = 0; x < surface.image().width(); ++x)
            if (colorRefAt(surface.image(), x, y) == colorRef)
                out.emplace_back(x, y);
    return out;
}

// A 40 by 30 white parent, made afresh for each test. The context holds a plain pointer to the
// image, so both live side by side in the fixture.
struct VirtualDcFixture : ::testing::Test {
    void SetUp() override
    {
        widgetTestApp();
        parentImage = QImage(40, 30, QImage::Format_RGB32);
        parentImage.fill(Qt::white);
        parent.image = &parentImage;
    }
    QImage parentImage;
    DeviceContext parent;
};

TEST_F(VirtualDcFixture, CreateSizesAndLifecycle)
{
    UTIL_VirtualDC surface;
    surface.Destroy(); // never created: nothing happens
    EXPECT_FALSE(surface.IsCreated());
    EXPECT_EQ(surface.hdc(), nullptr);
    surface.Paint(); // before Create: nothing

    DeviceContext *dc = surface.Create(&parent);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(surface.hdc(), dc);
    // Create without a size gives 1024 by 768.
    EXPECT_EQ(surface.Width(), 1024);
    EXPECT_EQ(surface.Height(), 768);
    EXPECT_EQ(surface.image().size(), QSize(1024, 768));

    // Create on a living surface replaces it with no Destroy in between. The odd sizes read back
    // as given, and the two drawing calls below must simply do nothing.
    surface.Create(&parent, 0, -5); // stored as given; no pixels to draw on
    EXPECT_TRUE(surface.IsCreated());
    EXPECT_EQ(surface.Width(), 0);
    EXPECT_EQ(surface.Height(), -5);
    surface.FillArea(0, 0, 10, 10, kRed);
    surface.DRAWLine(0, 0, 5, 5, kRed);

    surface.Create(&parent, 12, 8);
    EXPECT_EQ(surface.image().size(), QSize(12, 8));
    surface.Destroy();
    EXPECT_FALSE(surface.IsCreated());
    // Destroy takes the font along: the height reads 0 and the description is empty, not a default
    // font.
    EXPECT_EQ(surface.FontHeight(), 0);
    EXPECT_FALSE(surface.Font().has_value());
}

TEST_F(VirtualDcFixture, PixelRulesOfFillsLinesAndRectangles)
{
    UTIL_VirtualDC surface;
    surface.Create(&parent, 12, 8);
    surface.FillArea(0, 0, 12, 8, kWhite);

    surface.DRAWLine(0, 0, 10, 0, kRed); // end point excluded: 0..9
    std::vector<std::pair<int, int>> expectLine;
    for (int x = 0; x < 10; ++x)
        expectLine.emplace_back(x, 0);
    EXPECT_EQ(painted(surface, kRed), expectLine);

    surface.FillArea(0, 0, 12, 8, kWhite);
    surface.DrawRect(0, 0, 10, 5, kBlue); // outline over columns 0..9, rows 0..4
    const auto outline = painted(surface, kBlue);
    // The corners belong to the two full rows of 10, so the sides add only rows 1 to 3: 26 pixels
    // in all.
    EXPECT_EQ(outline.size(), size_t(10 + 10 + 3 + 3));
    for (auto [x, y] : outline) {
        // The count alone could hide a misplaced pixel, so every one must also lie on the border.
        EXPECT_TRUE(x <= 9 && y <= 4) << x << "," << y;
        EXPECT_TRUE(x == 0 || x == 9 || y == 0 || y == 4) << "inside touched at " << x << "," << y;
    }

    surface.FillArea(0, 0, 12, 8, kWhite);
    surface.FillArea(2, 1, 5, 3, kGreen); // right column and bottom row excluded
    EXPECT_EQ(painted(surface, kGreen),
              (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}}));

    surface.FillArea(0, 0, 12, 8, kWhite);
    // The start row 5 is drawn and the end row 1 is not, leaving rows 2 to 5. They are listed from
    // the top because painted() scans downwards, whatever the direction of drawing.
    surface.DRAWLine(5, 5, 5, 1, kRed); // upwards, end excluded
    EXPECT_EQ(painted(surface, kRed), (std::vector<std::pair<int, int>>{{5, 2}, {5, 3}, {5, 4}, {5, 5}}));
    // (11, 7) is the last pixel of a 12 by 8 surface.
    surface.DrawPoint(11, 7, kBlue);
    surface.DrawPoint(12, 7, kBlue); // outside: ignored
    EXPECT_EQ(colorRefAt(surface.image(), 11, 7), kBlue);
}

TEST_F(VirtualDcFixture, OnlyFillAndTextColoursLookSystemColoursUp)
{
    UTIL_VirtualDC surface;
    surface.Create(&parent, 4, 2);
    // The high bit marks a system colour and the low byte is its index: 0x0F is 15, and 0x12 below
    // is 18.
    surface.FillArea(0, 0, 4, 1, 0x8000000F);
    EXPECT_EQ(colorRefAt(surface.image(), 0, 0), vb::SysColor(15));
    surface.DRAWLine(0, 1, 4, 1, 0x8000000F); // passed on unchanged: its low bytes, a near-black red
    EXPECT_EQ(colorRefAt(surface.image(), 0, 1), 0x00000Fu);
    surface.setForeColor(0x80000012);
    // The colour is looked up when it is set, so the getter returns the resolved value and not the
    // index.
    EXPECT_EQ(surface.ForeColor(), vb::SysColor(18));
    surface.setBackColor(0x80000005);
    EXPECT_EQ(surface.BackColor(), vb::SysColor(5));
    // Without the high bit a colour passes through untouched.
    EXPECT_EQ(UTIL_VirtualDC::TranslateColor(0x00123456), 0x00123456u);
}

TEST_F(VirtualDcFixture, NewSurfaceTakesTheParentsStateAndBackStyleReadsBack)
{
    // Set before Create, which is when the surface takes these values over.
    parent.textColor = kRed;
    parent.backColor = kGreen;
    parent.backMode = DeviceContext::kTransparent;
    parent.font.faceName = QStringLiteral("Times New Roman");
    parent.font.height = 16;
    parent.font.weight = 700;
    UTIL_VirtualDC surface;
    surface.Create(&parent, 8, 8);
    EXPECT_EQ(surface.ForeColor(), kRed);
    EXPECT_EQ(surface.BackColor(), kGreen);
    EXPECT_EQ(surface.BackStyle(), 0);
    ASSERT_TRUE(surface.Font());
    EXPECT_EQ(surface.Font()->Name, QStringLiteral("Times New Roman"));
    // 16 pixels at 96 dpi are 16 * 72 / 96 = 12 points.
    EXPECT_DOUBLE_EQ(surface.Font()->Size, 12.0);
    EXPECT_TRUE(surface.FontBold());
    EXPECT_EQ(surface.FontHeight(), 16);

    // 1 is opaque and 0 transparent, the mode taken from the parent above.
    surface.setBackStyle(1);
    EXPECT_EQ(surface.BackStyle(), 1);
    surface.setBackStyle(7); // no such mode: unchanged
    EXPECT_EQ(surface.BackStyle(), 1);
    surface.setBackStyle(0);
    EXPECT_EQ(surface.BackStyle(), 0);
}

TEST_F(VirtualDcFixture, FontSizesRoundToWholePointsHalvesToEven)
{
    struct Case {
        double points;
        int32_t dpi;
        int32_t cellHeight;
        double readBack;
    };
    // The size read back is worked out from the whole-pixel height, so it can differ from the one
    // set: 13 px give 13 * 72 / 96 = 9.75 points, and 11 px give 8.25. At 120 dpi, 12 points are
    // 12 * 120 / 72 = 20 px.
    const Case cases[] = {
        {12, 96, 16, 12},   // 12 pt at 96 dpi: 16 px
        {9.5, 96, 13, 9.75}, // 9.5 -> 10 pt: 13.33 -> 13 px
        {8.5, 96, 11, 8.25}, // 8.5 -> 8 pt: 10.67 -> 11 px
        {12, 120, 20, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.points);
        // The resolution comes from the parent, so it is set before this case's surface is
        // created.
        parent.logPixelsY = c.dpi;
        UTIL_VirtualDC surface;
        surface.Create(&parent, 4, 4);
        StdFont font;
        font.Name = QStringLiteral("Arial");
        font.Size = c.points;
        surface.setFont(font);
        EXPECT_EQ(surface.FontHeight(), c.cellHeight);
        EXPECT_DOUBLE_EQ(surface.Font()->Size, c.readBack);
    }
}

TEST_F(VirtualDcFixture, FontDescriptionIsACopy)
{
    UTIL_VirtualDC surface;
    surface.Create(&parent, 4, 4);
    StdFont copy = *surface.Font();
    const StdFont before = copy;
    copy.Name = QStringLiteral("Courier New");
    copy.Size = 30;
    // Editing the copy leaves the surface alone until setFont hands it back.
    EXPECT_EQ(*surface.Font(), before);
    surface.setFont(copy);
    EXPECT_EQ(surface.Font()->Name, QStringLiteral("Courier New"));
    // 30 points at 96 dpi are 30 * 96 / 72 = 40 pixels.
    EXPECT_EQ(surface.FontHeight(), 40);

    surface.setFontItalic(true);
    EXPECT_TRUE(surface.FontItalic());
    EXPECT_EQ(surface.Font()->Name, QStringLiteral("Courier New"));
    // Unlike the single setters, this call sets the attributes together: italic is not passed, so
    // it is switched off.
    surface.SetFontAttributes(true);
    EXPECT_TRUE(surface.FontBold());
    EXPECT_FALSE(surface.FontItalic());
}

TEST_F(VirtualDcFixture, CopiesOutRememberTheLastArea)
{
    UTIL_VirtualDC surface;
    surface.Create(&parent, 10, 10);
    surface.FillArea(0, 0, 10, 10, kBlue);
    // The red block covers columns and rows 2 and 3 on a blue ground, so a copy from the wrong
    // origin shows up blue.
    surface.FillArea(2, 2, 4, 4, kRed);

    QImage otherImage(20, 20, QImage::Format_RGB32);
    otherImage.fill(Qt::white);
    DeviceContext other;
    other.image = &otherImage;

    surface.CopyLastArea(&other); // nothing copied out yet
    EXPECT_EQ(colorRefAt(otherImage, 0, 0), kWhite);

    // The 2 by 2 red block lands at (30, 20), so column 32 is the first one left white.
    surface.CopyAreaToHDC(&parent, 30, 20, 2, 2, 2, 2);
    EXPECT_EQ(colorRefAt(parentImage, 30, 20), kRed);
    EXPECT_EQ(colorRefAt(parentImage, 32, 20), kWhite);

    // A copy into the surface does not change what is repeated.
    QImage sourceImage(4, 4, QImage::Format_RGB32);
    sourceImage.fill(Qt::green);
    DeviceContext source;
    source.image = &sourceImage;
    // Takes the source's top left corner into the 2 by 2 block at (8, 8), the surface's last
    // corner.
    surface.CopyAreaFromHDC(&source, 0, 0, 8, 8, 2, 2);
    EXPECT_EQ(colorRefAt(surface.image(), 8, 8), kGreen);

    surface.CopyLastArea(&other); // the same area (30, 20) lies outside this smaller context
    EXPECT_EQ(colorRefAt(otherImage, 19, 19), kWhite);
    otherImage.fill(Qt::white);
    surface.CopyAreaToHDC(&other, 1, 1, 2, 2, 2, 2);
    // Wiped after the direct copy, so the red found below can only come from the repeat.
    otherImage.fill(Qt::white);
    surface.CopyLastArea(&other);
    EXPECT_EQ(colorRefAt(otherImage, 1, 1), kRed);
    EXPECT_EQ(colorRefAt(otherImage, 2, 2), kRed);
    EXPECT_EQ(colorRefAt(otherImage, 3, 3), kWhite);

    otherImage.fill(Qt::white);
    // Copying everything also counts as the last area, so the repeat now brings all 10 by 10
    // pixels, including the green corner copied in earlier.
    surface.CopyEntireAreaToHDC(&other);
    otherImage.fill(Qt::white);
    surface.CopyLastArea(&other);
    EXPECT_EQ(colorRefAt(otherImage, 0, 0), kBlue);
    EXPECT_EQ(colorRefAt(otherImage, 9, 9), kGreen);
    EXPECT_EQ(colorRefAt(otherImage, 10, 10), kWhite);

    // Paint with no arguments: the whole surface to (0, 0) of the parent, clipped.
    parentImage.fill(Qt::white);
    surface.Paint();
    EXPECT_EQ(colorRefAt(parentImage, 0, 0), kBlue);
    EXPECT_EQ(colorRefAt(parentImage, 2, 2), kRed);
    EXPECT_EQ(colorRefAt(parentImage, 10, 0), kWhite);
    // The target was blue at (5, 5) from the copy above, so red there proves that the given source
    // origin (2, 2) was used.
    surface.Paint(&other, 5, 5, 2, 2, 2, 2);
    EXPECT_EQ(colorRefAt(otherImage, 5, 5), kRed);
}

TEST_F(VirtualDcFixture, LoadPictureCopiesPixelsAndClips)
{
    QImage picture(32, 16, QImage::Format_RGB32);
    // Red follows the column and green the row, up to 248 and 240, so no two pixels are alike and
    // a shift, flip or swapped channel breaks the comparison.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgb(x * 8, y * 16, 77));
    UTIL_VirtualDC same;
    same.Create(&parent, 32, 16);
    ASSERT_TRUE(same.LoadPicture(picture));
    EXPECT_EQ(same.image(), picture);

    // A narrower surface takes the left 16 columns at full size; the picture is not scaled to fit.
    UTIL_VirtualDC half;
    half.Create(&parent, 16, 16);
    ASSERT_TRUE(half.LoadPicture(picture));
    EXPECT_EQ(half.image(), picture.copy(0, 0, 16, 16));

    // A picture too wide for the picture format is refused, not half-loaded.
    EXPECT_FALSE(half.LoadPicture(QImage(8192, 1, QImage::Format_RGB32)));
    EXPECT_FALSE(half.LoadPicture(QImage()));
}

TEST_F(VirtualDcFixture, TextUsesTheContextsColoursAndBackgroundMode)
{
    UTIL_VirtualDC surface;
    parent.textColor = kRed;
    parent.backColor = kGreen;
    parent.backMode = DeviceContext::kOpaque;
    surface.Create(&parent, 60, 20);
    surface.FillArea(0, 0, 60, 20, kWhite);
    surface.PrintText(QStringLiteral("Wm"), 0, 0, 60, 20, dt::Left | dt::Top);
    EXPECT_FALSE(painted(surface, kGreen).empty()) << "opaque text fills its background";
    EXPECT_EQ(colorRefAt(surface.image(), 59, 19), kWhite) << "only the text's own box is filled";

    surface.FillArea(0, 0, 60, 20, kWhite);
    // The background mode is the one thing changed from the first pass, so missing green is due to
    // it alone.
    surface.setBackStyle(0);
    surface.PrintText(QStringLiteral("Wm"), 0, 0, 60, 20, dt::Left);
    EXPECT_TRUE(painted(surface, kGreen).empty());
    // Smoothed letter edges blend with the white ground, so strong red with little green counts as
    // ink; white itself fails on its green of 255.
    bool inked = false;
    for (int y = 0; y < 20 && !inked; ++y)
        for (int x = 0; x < 60 && !inked; ++x)
            inked = qRed(surface.image().pixel(x, y)) > 200 && qGreen(surface.image().pixel(x, y)) < 80;
    EXPECT_TRUE(inked) << "text in the foreground colour";

    surface.FillArea(0, 0, 60, 20, kWhite);
    surface.PrintText(QStringLiteral("Wm"), 0, 0, 60, 20, dt::CalcRect);
    // All 1200 pixels must still be white.
    EXPECT_EQ(painted(surface, kWhite).size(), size_t(60 * 20)) << "measuring draws nothing";
}

TEST_F(VirtualDcFixture, Screenshots)
{
    // Sizes follow the resolution, 192 by 96 and 240 by 120 pixels, so both pictures show the same
    // two by one inch surface.
    for (int dpi : {96, 120}) {
        parent.logPixelsY = dpi;
        parent.textColor = 0x202020;
        parent.backMode = DeviceContext::kTransparent;
        UTIL_VirtualDC surface;
        surface.Create(&parent, dpi * 2, dpi);
        surface.FillArea(0, 0, dpi * 2, dpi, 0x8000000F);
        surface.DrawRect(2, 2, dpi * 2 - 2, dpi - 2, 0x808080);
        surface.DRAWLine(4, dpi / 2, dpi * 2 - 4, dpi / 2, 0x0000C0);
        StdFont font;
        font.Name = QStringLiteral("Arial");
        font.Size = 9;
        surface.setFont(font);
        surface.PrintText(QStringLiteral("Take 1 - Arial 9"), 6, 6, dpi * 2 - 6, dpi / 2, dt::Left | dt::EndEllipsis);
        font.Name = QStringLiteral("Times New Roman");
        font.Size = 12;
        font.Bold = true;
        font.Weight = 700;
        surface.setFont(font);
        surface.PrintText(QStringLiteral("Centred 12 pt"), 4, dpi / 2 + 2, dpi * 2 - 4, dpi - 4,
                          dt::Center | dt::VCenter | dt::SingleLine);
        testshots::save(surface.image(), QStringLiteral("surface-%1").arg(dpi));
        // The height belongs to the 12 point font set last, not to the 9 point one used for the
        // first text.
        EXPECT_EQ(surface.FontHeight(), dpi == 96 ? 16 : 20);
    }
}

} // namespace

namespace {

TEST(StdFontStandIns, WindowsFacesDrawWithInstalledStandIns)
{
    widgetTestApp();
    // The lower-case entry shows that face names are matched without regard to case.
    const std::pair<const char *, const char *> cases[] = {
        {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},
        {"times new roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"Palatino Linotype", "P052"},
    };
    for (auto [face, family] : cases) {
        EXPECT_EQ(standInFamily(QString::fromLatin1(face)), QString::fromLatin1(family));
        const QFontInfo info(qtFontForEmHeight(QString::fromLatin1(face), 12, 400, false, false, false));
        // fontconfig may add the foundry: "P052 [UKWN]".
        EXPECT_TRUE(info.family().startsWith(QString::fromLatin1(family)))
            << face << " drew as " << info.family().toStdString();
    }
    // A cell height is met through the family's own ascent and descent.
    const QFontMetrics metrics(qtFontForCellHeight(QStringLiteral("Arial"), 16, 400, false, false, false));
    // Ascent and descent are each whole pixels, so their sum may miss the height by one.
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 16, 1);
}

} // namespace
