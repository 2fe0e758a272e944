// Drawing an event's frame from its skin, and its close button.
#include "EvEd_DrawEvent_Background.h"

#include "EvEd_DrawStyleData_Class.h"
#include "EventSkins.h"
#include "UTIL_VirtualDC.h"

#include "app/Constants.h"


#include <algorithm>

namespace {

// A skin picture copied whole onto a surface (skins are shared and never change, so they are only read).
void copyWhole(const UTIL_VirtualDC &picture, DeviceContext *dest, int32_t x, int32_t y)
{
    // A picture that was never created is skipped, so a skin without a close button simply draws
    // none.
    if (dest && picture.IsCreated())
        gdi::bitBlt(dest->image, x, y, picture.Width(), picture.Height(), &picture.image(), 0, 0);
}

} // namespace

// A type with no style name, or whose name matches no loaded skin, leaves the style chosen earlier
// in place.
void EvEd_DrawEvent_Background::SetEventType(int32_t EventType)
{
    const QString name = CONST_EvEd_EventsOBJ_StyleToUse(EventType).toLower();
    if (name.isEmpty())
        return;
    if (std::shared_ptr<const EvEd_DrawStyleData_Class> style = EventSkins_Find(name)) {
        drawStyle_ = std::move(style);
        styleFound_ = true;
    }
}

// Passing null clears styleFound_, and Draw then returns without touching the surface.
void EvEd_DrawEvent_Background::SetDrawStyle(std::shared_ptr<const EvEd_DrawStyleData_Class> style)
{
    drawStyle_ = std::move(style);
    styleFound_ = drawStyle_ != nullptr;
}

// Works out where the frame's ends x0 and x1 lie on the surface, then paints in layers: fills,
// corners, title, close button. Later layers cover earlier ones, so the order matters. It also
// records the inner area and the close button's rectangle for GetContainerArea and the mouse
// methods, so both hold values of the last Draw.
void EvEd_DrawEvent_Background::Draw(const QString &Title, int32_t picLeft, int32_t picWidth,
                                     int32_t ContainerWidth, int32_t Height)
{
    if (!styleFound_ || !drawStyle_ || !surface_ || !surface_->IsCreated())
        return;
    const EvEd_DrawStyleData_Class &s = *drawStyle_;
    DeviceContext *dc = surface_->hdc();
    const int32_t surfaceHeight = surface_->Height();
    surface_->setBackColor(0xFFFFFF);
    surface_->Cls();

    const int32_t cornerLeftW = s.vDC_TopBar_Left.Width();
    int32_t x0 = 0;
    // The left end moves out by the hidden part, but by no more than the corner's width: with a
    // corner of 10, picLeft -4 gives -4 and picLeft -500 gives -10.
    if (picLeft < 0)
        x0 = -picLeft <= cornerLeftW ? picLeft : -cornerLeftW;
    int32_t x1 = 0;
    if (picLeft + picWidth <= ContainerWidth) {
        // The right end is in view: picLeft -50 with width 200 ends at column 150, and picLeft 50
        // with width 200 ends at 200.
        x1 = picLeft < 0 ? picLeft + picWidth : picWidth;
    } else {
        const int32_t surfaceRight = picLeft < 0 ? ContainerWidth : ContainerWidth - picLeft;
        // The right end is cut off: picLeft 100, width 300 and container 250 put the surface's
        // right edge at 150. The overhang of 150 is limited to the right corner, so a corner of 12
        // gives x1 = 162.
        x1 = surfaceRight + std::min(picLeft + picWidth - ContainerWidth, s.vDC_TopBar_Right.Width());
    }
    innerLeft_ = x0 + s.vDC_VerticalBar_Left.Width();
    innerRight_ = x1 - s.vDC_VerticalBar_right.Width();
    innerTop_ = s.vDC_TopBar_Fill.Height();
    innerBottom_ = surfaceHeight - s.vDC_BottomBar_Fill.Height();

    const auto put = [dc](const UTIL_VirtualDC &slice, int32_t x, int32_t y) { copyWhole(slice, dc, x, y); };
    // A fill slice of width or height 0 could not advance its tiling: it is skipped.
    const auto tileAcross = [&](const UTIL_VirtualDC &tile, int32_t y) {
        if (tile.Width() <= 0 || tile.Height() <= 0)
            return;
        for (int32_t x = x0; x < x1; x += tile.Width())
            put(tile, x, y);
    };
    const auto tileDown = [&](const UTIL_VirtualDC &tile, int32_t x) {
        if (tile.Width() <= 0 || tile.Height() <= 0)
            return;
        for (int32_t y = 0; y < surfaceHeight; y += tile.Height())
            put(tile, x, y);
    };
    // The fills run over the full width and height, ends included; the corners drawn afterwards
    // cover the places where they cross.
    tileAcross(s.vDC_TopBar_Fill, 0);
    tileAcross(s.vDC_BottomBar_Fill, surfaceHeight - s.vDC_BottomBar_Fill.Height());
    tileDown(s.vDC_VerticalBar_Left, x0);
    tileDown(s.vDC_VerticalBar_right, x1 - s.vDC_VerticalBar_right.Width());

    put(s.vDC_TopBar_Left, x0, 0);
    // The title is measured from the surface's left edge, so it stays in view when the event begins
    // left of the area; it is clipped to the frame's right end.
    surface_->setFont(s.wFont);
    surface_->setForeColor(static_cast<uint32_t>(s.FontColor));
    surface_->PrintText(Title, s.TitleX, s.TitleY, x1, s.TitleY + 30, 0);
    // Drawn after the title, so a long title disappears under the right corner instead of running
    // over it.
    put(s.vDC_TopBar_Right, x1 - s.vDC_TopBar_Right.Width(), 0);
    put(s.vDC_BottomBar_Left, x0, surfaceHeight - s.vDC_BottomBar_Left.Height());
    put(s.vDC_BottomBar_Right, x1 - s.vDC_BottomBar_Right.Width(), surfaceHeight - s.vDC_BottomBar_Right.Height());

    // A negative place counts from the far side: with x1 = 300 a CloseButton_X of -20 gives 280.
    // The vertical place counts from Height in the same way.
    const int32_t bx = s.CloseButton_X >= 0 ? s.CloseButton_X : x1 + s.CloseButton_X;
    const int32_t by = s.CloseButton_Y >= 0 ? s.CloseButton_Y : Height + s.CloseButton_Y;
    put(s.vDC_CloseButton_Normal, bx, by);
    closeBtnLeft_ = bx;
    closeBtnRight_ = bx + s.vDC_CloseButton_Normal.Width();
    closeBtnTop_ = by;
    closeBtnBottom_ = by + s.vDC_CloseButton_Normal.Height();
    // The normal picture has just been drawn, so the state must say so; otherwise
    // SetCloseButtonState would take the next mouse-over for no change and skip its picture.
    closeButtonState_ = 0;
}

void EvEd_DrawEvent_Background::GetContainerArea(int32_t &left, int32_t &right, int32_t &top, int32_t &bottom) const
{
    left = innerLeft_;
    right = innerRight_;
    top = innerTop_;
    bottom = innerBottom_;
}

bool EvEd_DrawEvent_Background::HitTestCloseButton(int32_t X, int32_t Y) const
{
    return closeBtnLeft_ <= X && X <= closeBtnRight_ && closeBtnTop_ <= Y && Y <= closeBtnBottom_;
}

void EvEd_DrawEvent_Background::SetCloseButtonState(int32_t State)
{
    if (State == closeButtonState_)
        return;
    // Stored before the surface check, so the state follows the mouse even while there is nothing
    // to draw on.
    closeButtonState_ = State;
    if (!surface_ || !surface_->IsCreated() || !drawStyle_)
        return;
    const UTIL_VirtualDC &picture = State == 0   ? drawStyle_->vDC_CloseButton_Normal
                                    : State == 1 ? drawStyle_->vDC_CloseButton_MouseOver
                                                 : drawStyle_->vDC_CloseButton_Clicked;
    copyWhole(picture, surface_->hdc(), closeBtnLeft_, closeBtnTop_);
    if (UpdatehDC)
        UpdatehDC(closeBtnLeft_, closeBtnTop_, closeBtnRight_, closeBtnBottom_);
}

void EvEd_DrawEvent_Background::Mouse_Click(bool &Cancel)
{
    // Relies on the order press, release, click: the release over the button sets the flag, and
    // the next press of any button clears it.
    if (closeButtonReleased_ != 1)
        return;
    Cancel = true;
    if (CloseButtonClicked)
        CloseButtonClicked();
}

void EvEd_DrawEvent_Background::Mouse_DblClick(bool &) {}

void EvEd_DrawEvent_Background::Mouse_MouseDown(int32_t Button, int32_t, int32_t X, int32_t Y, bool &Cancel)
{
    closeButtonReleased_ = 0;
    if (Button == 1 && HitTestCloseButton(X, Y)) {
        SetCloseButtonState(2);
        Cancel = true;
    }
}

void EvEd_DrawEvent_Background::Mouse_MouseMove(int32_t Button, int32_t, int32_t X, int32_t Y, bool &Cancel)
{
    if (HitTestCloseButton(X, Y)) {
        // With the left button held the pressed picture stays; otherwise it is the mouse-over one.
        SetCloseButtonState(Button == 1 ? 2 : 1);
        Cancel = true;
    } else {
        SetCloseButtonState(0);
    }
}

void EvEd_DrawEvent_Background::Mouse_MouseUp(int32_t Button, int32_t, int32_t X, int32_t Y, bool &Cancel)
{
    if (Button != 1)
        return;
    if (HitTestCloseButton(X, Y)) {
        closeButtonReleased_ = 1;
        Cancel = true;
        SetCloseButtonState(1);
    } else {
        SetCloseButtonState(0);
    }
}

void EvEd_DrawEvent_Background::Mouse_OutsideControlArea()
{
    SetCloseButtonState(0);
}
