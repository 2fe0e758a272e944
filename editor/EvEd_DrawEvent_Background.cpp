// Drawing an event's frame from its skin, and its close button.
#include "EvEd_DrawEvent_Background.h"

#include "EvEd_DrawStyleData_Class.h"
#include "EventSkins.h"

#include "app/Constants.h"

#include <QPainter>

#include <algorithm>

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

void EvEd_DrawEvent_Background::SetDrawStyle(std::shared_ptr<const EvEd_DrawStyleData_Class> style)
{
    drawStyle_ = std::move(style);
    styleFound_ = drawStyle_ != nullptr;
}

void EvEd_DrawEvent_Background::Draw(const QString &Title, int32_t picLeft, int32_t picWidth,
                                     int32_t ContainerWidth, int32_t Height)
{
    if (!styleFound_ || !drawStyle_ || !surface_ || surface_->isNull())
        return;
    const EvEd_DrawStyleData_Class &s = *drawStyle_;
    const int32_t surfaceHeight = surface_->height();
    surface_->fill(Qt::white);

    const int32_t cornerLeftW = s.vDC_TopBar_Left.width();
    int32_t x0 = 0;
    if (picLeft < 0)
        x0 = -picLeft <= cornerLeftW ? picLeft : -cornerLeftW;
    int32_t x1 = 0;
    if (picLeft + picWidth <= ContainerWidth) {
        x1 = picLeft < 0 ? picLeft + picWidth : picWidth;
    } else {
        const int32_t surfaceRight = picLeft < 0 ? ContainerWidth : ContainerWidth - picLeft;
        x1 = surfaceRight + std::min(picLeft + picWidth - ContainerWidth, s.vDC_TopBar_Right.width());
    }
    innerLeft_ = x0 + s.vDC_VerticalBar_Left.width();
    innerRight_ = x1 - s.vDC_VerticalBar_right.width();
    innerTop_ = s.vDC_TopBar_Fill.height();
    innerBottom_ = surfaceHeight - s.vDC_BottomBar_Fill.height();

    QPainter p(surface_);
    // A slice of width or height 0 cannot advance its tiling: it is skipped.
    const auto tileAcross = [&](const QImage &tile, int32_t y) {
        if (tile.width() <= 0 || tile.height() <= 0)
            return;
        for (int32_t x = x0; x < x1; x += tile.width())
            p.drawImage(x, y, tile);
    };
    const auto tileDown = [&](const QImage &tile, int32_t x) {
        if (tile.width() <= 0 || tile.height() <= 0)
            return;
        for (int32_t y = 0; y < surfaceHeight; y += tile.height())
            p.drawImage(x, y, tile);
    };
    tileAcross(s.vDC_TopBar_Fill, 0);
    tileAcross(s.vDC_BottomBar_Fill, surfaceHeight - s.vDC_BottomBar_Fill.height());
    tileDown(s.vDC_VerticalBar_Left, x0);
    tileDown(s.vDC_VerticalBar_right, x1 - s.vDC_VerticalBar_right.width());

    p.drawImage(x0, 0, s.vDC_TopBar_Left);
    // The title is measured from the surface's left edge, so it stays in view when the event begins
    // left of the area.
    p.setFont(s.wFont);
    p.setPen(s.fontQColor());
    p.setClipRect(QRect(QPoint(s.TitleX, s.TitleY), QPoint(x1 - 1, s.TitleY + 30 - 1)));
    p.drawText(QRect(QPoint(s.TitleX, s.TitleY), QPoint(std::max(x1, s.TitleX) - 1, s.TitleY + 30 - 1)),
               Qt::AlignLeft | Qt::AlignTop, Title);
    p.setClipping(false);
    p.drawImage(x1 - s.vDC_TopBar_Right.width(), 0, s.vDC_TopBar_Right);
    p.drawImage(x0, surfaceHeight - s.vDC_BottomBar_Left.height(), s.vDC_BottomBar_Left);
    p.drawImage(x1 - s.vDC_BottomBar_Right.width(), surfaceHeight - s.vDC_BottomBar_Right.height(),
                s.vDC_BottomBar_Right);

    const int32_t bx = s.CloseButton_X >= 0 ? s.CloseButton_X : x1 + s.CloseButton_X;
    const int32_t by = s.CloseButton_Y >= 0 ? s.CloseButton_Y : Height + s.CloseButton_Y;
    p.drawImage(bx, by, s.vDC_CloseButton_Normal);
    closeBtnLeft_ = bx;
    closeBtnRight_ = bx + s.vDC_CloseButton_Normal.width();
    closeBtnTop_ = by;
    closeBtnBottom_ = by + s.vDC_CloseButton_Normal.height();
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
    closeButtonState_ = State;
    if (!surface_ || surface_->isNull() || !drawStyle_)
        return;
    const QImage &picture = State == 0   ? drawStyle_->vDC_CloseButton_Normal
                            : State == 1 ? drawStyle_->vDC_CloseButton_MouseOver
                                         : drawStyle_->vDC_CloseButton_Clicked;
    {
        QPainter p(surface_);
        p.drawImage(closeBtnLeft_, closeBtnTop_, picture);
    }
    if (UpdatehDC)
        UpdatehDC(closeBtnLeft_, closeBtnTop_, closeBtnRight_, closeBtnBottom_);
}

void EvEd_DrawEvent_Background::Mouse_Click(bool &Cancel)
{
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
