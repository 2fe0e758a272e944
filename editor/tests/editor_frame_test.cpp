// Event frames drawn from a test skin whose slices have their own colours: where the ends, corners,
// inner area and close button fall when the event begins left of the area or ends right of it, and the
// close button's states under the mouse.
#include "EditorTestBed.h"
#include "SkinFixtures.h"

#include "EvEd_DrawEvent_Background.h"
#include "EvEd_DrawStyleData_Class.h"
#include "UTIL_VirtualDC.h"

#include <gtest/gtest.h>

#include <vector>

using editor_testing::kCloseNormal;
using editor_testing::kCloseOver;
using editor_testing::kClosePressed;
using editor_testing::kTestSlices;

namespace {

// Slice colours by name.
QRgb colourOf(const char *slice)
{
    // The name is wrapped in a QByteArray to compare the text; two plain char pointers would
    // compare addresses.
    for (const auto &s : kTestSlices)
        if (QByteArray(s.name) == slice)
            return s.colour;
    // An unknown name gives 0, which has no alpha. It can never equal a value from at(), which is
    // always opaque, so a misspelt slice name fails its check.
    return 0;
}

// Draws a frame straight onto a surface, without an event object, and reads single pixels back. As
// each slice of the test skin has its own colour, a pixel tells which slice was drawn there.
class EditorFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_testing::application();
        auto loaded = std::make_shared<EvEd_DrawStyleData_Class>();
        ASSERT_TRUE(loaded->LoadStyle(skins.writeDefault()));
        style = loaded;
        frame.SetDrawStyle(style);
        // The callback's right and bottom are exclusive, while a QRect made from two points
        // includes both, hence the - 1. The range 180 to 191 becomes a width of 11.
        frame.UpdatehDC = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { updates.push_back(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1))); };
        frame.CloseButtonClicked = [this] { ++clicks; };
    }

    // Draws an event of logical left and width in a 600 pixel area onto a surface of its visible part.
    void draw(int32_t picLeft, int32_t picWidth, int32_t area = 600, int32_t height = 55)
    {
        // Start and end bound the visible columns within the event. For left 500, width 130 and
        // area 600 the event is cut at 100; for left -50 and width 800 the range is 50 to 650. The
        // surface is created at that size before the frame gets it.
        const int32_t start = picLeft < 0 ? -picLeft : 0;
        const int32_t end = picLeft + picWidth <= area ? picWidth : (picLeft < 0 ? start + area : start + area - picLeft);
        surface.Create(nullptr, end - start, height);
        frame.Set_vDC(&surface);
        frame.Draw(QStringLiteral("Take"), picLeft, picWidth, area, height);
        frame.GetContainerArea(left, right, top, bottom);
    }
    // Alpha is forced to full, so that the comparison with qRgb colours depends on red, green and
    // blue alone.
    QRgb at(int x, int y) const { return surface.image().pixel(x, y) | 0xFF000000u; }

    editor_testing::SkinFolder skins;
    std::shared_ptr<const EvEd_DrawStyleData_Class> style;
    EvEd_DrawEvent_Background frame;
    UTIL_VirtualDC surface;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    std::vector<QRect> updates;
    int clicks = 0;
};

TEST_F(EditorFrame, AFrameInViewHasItsCornersEdgesAndInnerArea)
{
    draw(100, 200);
    EXPECT_EQ(surface.Width(), 200);
    EXPECT_EQ(at(0, 0), colourOf("TopBar_Left"));
    EXPECT_EQ(at(20, 15), colourOf("TopBar_Fill"));
    EXPECT_EQ(at(199, 0), colourOf("TopBar_Right"));
    EXPECT_EQ(at(0, 30), colourOf("VerticalBar_Left"));
    EXPECT_EQ(at(199, 30), colourOf("VerticalBar_right"));
    EXPECT_EQ(at(0, 54), colourOf("BottomBar_Left"));
    EXPECT_EQ(at(100, 54), colourOf("BottomBar_Fill"));
    EXPECT_EQ(at(199, 54), colourOf("BottomBar_Right"));
    EXPECT_EQ(at(100, 30), qRgb(255, 255, 255)) << "the inner area is cleared white";
    // The inner area is what the borders leave of 200 by 55: 3 columns on each side, 16 rows at
    // the top and 4 at the bottom.
    EXPECT_EQ((std::vector<int32_t>{left, right, top, bottom}), (std::vector<int32_t>{3, 197, 16, 51}));
    // The close button 20 pixels left of the right end, 2 from the top.
    EXPECT_EQ(at(180, 2), kCloseNormal);
    // The last pixel of the button, which is 11 by 11 and so covers x 180 to 190 and y 2 to 12.
    EXPECT_EQ(at(190, 12), kCloseNormal);
}

// The corner is 8 wide. At -5 its last 3 columns are still on the surface. At -50 the end is held
// at -8, just enough to put the whole corner outside, and the inner area is then counted from -8
// and not from -50.
TEST_F(EditorFrame, TheLeftEndReachesAtMostOneCornerWidthLeftOfTheSurface)
{
    draw(-5, 200);
    EXPECT_EQ(at(0, 0), colourOf("TopBar_Left")) << "3 columns of the corner show";
    EXPECT_EQ(at(2, 0), colourOf("TopBar_Left"));
    EXPECT_EQ(at(3, 0), colourOf("TopBar_Fill"));
    EXPECT_EQ(left, -5 + 3);
    draw(-50, 200);
    EXPECT_EQ(at(0, 0), colourOf("TopBar_Fill")) << "the corner lies wholly outside";
    EXPECT_EQ(left, -8 + 3);
    EXPECT_EQ(at(0, 30), qRgb(255, 255, 255));
}

// The mirror of the left end: the surface is 100 wide. An end at 103 puts the 8 wide corner at 95
// to 102, so 95 to 99 show. An end at 130 is held at 108, where the corner begins at 100 and is
// gone.
TEST_F(EditorFrame, TheRightEndReachesAtMostOneCornerWidthRightOfTheSurface)
{
    draw(500, 103); // 3 pixels beyond the area
    EXPECT_EQ(surface.Width(), 100);
    EXPECT_EQ(right, 103 - 3);
    EXPECT_EQ(at(99, 0), colourOf("TopBar_Right")) << "5 columns of the right corners show";
    EXPECT_EQ(at(95, 0), colourOf("TopBar_Right"));
    EXPECT_EQ(at(94, 0), colourOf("TopBar_Fill"));
    draw(500, 130); // 30 beyond
    EXPECT_EQ(right, 108 - 3);
    EXPECT_EQ(at(99, 0), colourOf("TopBar_Fill")) << "the right corners lie outside";
    // The close button stays near the area's right edge: 20 pixels left of an end 8 beyond it.
    EXPECT_EQ(at(88, 5), kCloseNormal);
}

// Each script is a row of mouse calls with the state and cancel flag expected after each one.
// State 0 is normal, 1 is under the mouse and 2 is pressed; cancel is true when the button has
// taken the call for itself.
TEST_F(EditorFrame, TheCloseButtonFollowsTheMouse)
{
    draw(100, 200);
    const int32_t bx = 185, by = 7; // inside the button
    struct Step {
        enum Kind { Down, Move, Up, Click, Leave } kind;
        // Click and Leave take no button or position, so these stay 0 for them.
        int32_t button, x, y;
        int32_t state;
        bool cancel;
    };
    const std::vector<std::pair<const char *, std::vector<Step>>> scripts = {
        {"PressMoveOffReleaseOutside",
         {{Step::Down, 1, bx, by, 2, true}, {Step::Move, 1, 20, 30, 0, false}, {Step::Up, 1, 20, 30, 0, false},
          {Step::Click, 0, 0, 0, 0, false}}},
        {"DragIntoTheButton", {{Step::Down, 1, 20, 30, 0, false}, {Step::Move, 1, bx, by, 2, true}}},
        {"RightPressThenHover", {{Step::Down, 2, bx, by, 0, false}, {Step::Move, 0, bx, by, 1, true}, {Step::Leave, 0, 0, 0, 0, false}}},
        {"LeftClick",
         {{Step::Down, 1, bx, by, 2, true}, {Step::Up, 1, bx, by, 1, true}, {Step::Click, 0, 0, 0, 1, true}}},
        {"RightReleaseDoesNotClick", {{Step::Down, 2, bx, by, 0, false}, {Step::Up, 2, bx, by, 0, false}, {Step::Click, 0, 0, 0, 0, false}}},
    };
    for (const auto &[name, steps] : scripts) {
        SCOPED_TRACE(name);
        draw(100, 200);
        // Counted per script, because the frame and its callback are shared by all of them.
        clicks = 0;
        for (const Step &s : steps) {
            bool cancel = false;
            switch (s.kind) {
            case Step::Down: frame.Mouse_MouseDown(s.button, 0, s.x, s.y, cancel); break;
            case Step::Move: frame.Mouse_MouseMove(s.button, 0, s.x, s.y, cancel); break;
            case Step::Up: frame.Mouse_MouseUp(s.button, 0, s.x, s.y, cancel); break;
            case Step::Click: frame.Mouse_Click(cancel); break;
            case Step::Leave: frame.Mouse_OutsideControlArea(); break;
            }
            EXPECT_EQ(frame.CloseButtonState(), s.state);
            EXPECT_EQ(cancel, s.cancel);
        }
        // The callback fires only for a left press and release both on the button, followed by the
        // click.
        EXPECT_EQ(clicks, QByteArray(name) == "LeftClick" ? 1 : 0);
    }
}

TEST_F(EditorFrame, AStateChangeRedrawsOnlyTheButtonAndReportsItsRectangle)
{
    draw(100, 200);
    bool cancel = false;
    // Button 0 is a move with nothing pressed, which gives the hover state; the press that follows
    // gives the second update.
    frame.Mouse_MouseMove(0, 0, 185, 7, cancel);
    EXPECT_EQ(at(185, 7), kCloseOver);
    frame.Mouse_MouseDown(1, 0, 185, 7, cancel);
    EXPECT_EQ(at(185, 7), kClosePressed);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0], QRect(180, 2, 11, 11));
    // With the surface taken away there is nothing to draw on, so leaving resets the state but
    // reports no rectangle.
    frame.Remove_vDC();
    frame.Mouse_OutsideControlArea();
    EXPECT_EQ(frame.CloseButtonState(), 0) << "without a surface only the state changes";
    EXPECT_EQ(updates.size(), 2u);
}

TEST_F(EditorFrame, WithoutAStyleNothingIsDrawn)
{
    EvEd_DrawEvent_Background bare;
    surface.Create(nullptr, 50, 20);
    surface.setBackColor(0x123456);
    surface.Cls();
    bare.Set_vDC(&surface);
    bare.Draw(QStringLiteral("Take"), 0, 50, 600, 20);
    // Starting from -1 proves that the call writes its outputs: without a style the inner area is
    // reported as all zeros.
    int32_t l = -1, r = -1, t = -1, b = -1;
    bare.GetContainerArea(l, r, t, b);
    EXPECT_EQ((std::vector<int32_t>{l, r, t, b}), (std::vector<int32_t>{0, 0, 0, 0}));
    // The surface keeps the colour Cls filled it with. Its back colour has red in the lowest byte,
    // so 0x123456 reads as red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(at(10, 10), qRgb(0x56, 0x34, 0x12));
}

// A fill slice is repeated across the bar by its own width, so X1 equal to X2 would never move
// forward. The slice is left out and the bar keeps the cleared white, while the corner is still
// drawn. VerticalBar_Left has no height, the same case downwards.
TEST_F(EditorFrame, AZeroWidthFillSliceIsSkippedNotTiledForever)
{
    auto loaded = std::make_shared<EvEd_DrawStyleData_Class>();
    ASSERT_TRUE(loaded->LoadStyle(skins.write(QStringLiteral("zero.xml"),
        editor_testing::SkinFolder::font() +
            editor_testing::SkinFolder::slices({{"TopBar_Fill", QStringLiteral("<X1>8</X1><Y1>0</Y1><X2>8</X2><Y2>16</Y2>")},
                                                {"VerticalBar_Left", QStringLiteral("<X1>0</X1><Y1>16</Y1><X2>3</X2><Y2>16</Y2>")}}))));
    // Replaces the style from SetUp; the next draw uses the new slices.
    frame.SetDrawStyle(loaded);
    draw(0, 100);
    EXPECT_EQ(at(50, 5), qRgb(255, 255, 255));
    EXPECT_EQ(at(0, 0), colourOf("TopBar_Left"));
}

} // namespace
