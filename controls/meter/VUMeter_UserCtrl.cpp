/*
 * Turns Value, MaxValue, the bar geometry and the colours into a picture in Buffer, which
 * paintEvent() copies to the window. Resize() makes the surface and derives the bar count, colour
 * steps and bar bottom, then calls DrawBars(), so a change of size, spacing or ramp colour goes
 * through it. DrawBars() clamps the value, asks lastLit() how far the bars reach and redraws only
 * if needed. That decision rests on surfaceCurrent_ and drawnLastLit_, which describe what Buffer
 * holds; code that changes the look another way must clear surfaceCurrent_ first.
 */
#include "meter/VUMeter_UserCtrl.h"

#include "PropertyBag.h"
#include "VbKeys.h"
#include "VbMouse.h"

#include "util/UtilColors.h"
#include "vb/ColorRef.h"
#include "vb/Rounding.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

VUMeter_UserCtrl::VUMeter_UserCtrl(QWidget *parent)
    : UserControl(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the surface covers every pixel
    // Move events arrive even with no button held.
    setMouseTracking(true);
    // Without focus no key events would arrive; a click gives it, the Tab key does not.
    setFocusPolicy(Qt::ClickFocus);
}

void VUMeter_UserCtrl::setBarWidth(int32_t width)
{
    setStored(barWidth_, width, QStringLiteral("BarWidth"));
    // The bar count and colour steps depend on the spacing: derive them again rather than draw with
    // the count of the old spacing.
    Resize();
}

// Unlike setDrawn(), this leaves surfaceCurrent_ alone, which is what lets DrawBars() skip a value
// that lights the same bars.
void VUMeter_UserCtrl::setValue(int32_t value)
{
    setStored(value_, value, QStringLiteral("Value"));
    DrawBars();
}

// The start colour and steps are cached by Resize(), so a plain redraw would still use the old
// ramp.
void VUMeter_UserCtrl::setColor1(uint32_t color)
{
    setStored(color1_, color, QStringLiteral("Color1"));
    Resize();
}

void VUMeter_UserCtrl::setColor2(uint32_t color)
{
    setStored(color2_, color, QStringLiteral("Color2"));
    Resize();
}

// The surface has the widget's own size, so paintEvent() can use one rectangle for both source and
// target.
void VUMeter_UserCtrl::CreateBuffer()
{
    Buffer.Create(nullptr, width(), height());
}

void VUMeter_UserCtrl::Resize()
{
    CreateBuffer();
    // No spacing means no bars: the meter shows its background and border only.
    barCount_ = barWidth_ > 0 ? static_cast<int32_t>(vb::RoundHalfEven(double(width()) / barWidth_)) : 0;
    int32_t endRed = 0, endGreen = 0, endBlue = 0;
    Util_SplitRGB(static_cast<int32_t>(color1_), startRed_, startGreen_, startBlue_);
    Util_SplitRGB(static_cast<int32_t>(color2_), endRed, endGreen, endBlue);
    // One position has no ramp: it takes Color1.
    const double positions = barCount_ != 0 ? barCount_ : 1;
    // The divisor is the bar count, not one less, because DrawBars() also draws the position
    // numbered barCount_. A channel going from 0 to 200 over 40 steps by 5: position 20 gets 100
    // and position 40 reaches 200.
    stepRed_ = barCount_ != 0 ? (endRed - startRed_) / positions : 0;
    stepGreen_ = barCount_ != 0 ? (endGreen - startGreen_) / positions : 0;
    stepBlue_ = barCount_ != 0 ? (endBlue - startBlue_) / positions : 0;
    // Bars start at row 2 in DrawBars(); this leaves the matching margin at the bottom.
    barBottom_ = height() - 2;
    surfaceCurrent_ = false;
    DrawBars();
}

// Gives the index of the last lit position, or -1 for none. At width 120 and BarWidth 3 there are
// 40 bars: value 50 of 100 gives 20, so positions 0 to 20 are lit, while value 1 gives 0.4 and
// lights nothing.
int32_t VUMeter_UserCtrl::lastLit() const
{
    // Also keeps the division below from dividing by zero.
    if (maxValue_ == 0 || barWidth_ <= 0)
        return -1;
    const float lit = static_cast<float>(double(value_) / maxValue_ * barCount_);
    return lit < 0.5f ? -1 : static_cast<int32_t>(vb::RoundHalfEven(lit));
}

// Spans both end bars, the last one with its drawn width rather than its spacing. Bars 18 to 20 at
// spacing 3 and shape width 2 start at x 54 and take 2 * 3 + 2 = 8 pixels.
QRect VUMeter_UserCtrl::columnsOf(int32_t fromBar, int32_t toBar) const
{
    const int left = fromBar * barWidth_;
    return QRect(left, 0, (toBar - fromBar) * barWidth_ + barShapeWidth_, height());
}

void VUMeter_UserCtrl::DrawBars()
{
    // Clamping comes before the surface check, so Value() reads back in range even when there is
    // nothing to draw on yet.
    if (value_ < 0)
        value_ = 0;
    if (value_ > maxValue_)
        value_ = maxValue_;
    if (!Buffer.IsCreated())
        return;
    const int32_t last = lastLit();
    if (surfaceCurrent_ && last == drawnLastLit_)
        return; // the same bars: the picture would not change

    Buffer.FillArea(0, 0, Buffer.Width(), Buffer.Height(), backColor_);
    if (barWidth_ > 0) {
        auto bar = [this](int32_t i, uint32_t colour) {
            // The third argument is the bar's right edge, not its width.
            Buffer.FillArea(i * barWidth_, 2, i * barWidth_ + barShapeWidth_, barBottom_, colour);
        };
        auto channel = [](int32_t start, double step, int32_t i) {
            // Rounded and held within 0..255 so that a channel cannot spill into its neighbour in
            // the packed colour.
            return static_cast<uint32_t>(std::clamp<double>(vb::RoundHalfEven(start + i * step), 0, 255));
        };
        // With last at -1 the loop does not run, and the unlit loop below then starts at position
        // 0.
        for (int32_t i = 0; i <= last; ++i)
            bar(i, vb::RGB(channel(startRed_, stepRed_, i), channel(startGreen_, stepGreen_, i), channel(startBlue_, stepBlue_, i)));
        if (showEmptyBars_) {
            for (int32_t i = last + 1; i <= barCount_; ++i)
                bar(i, emptyBarColor_);
        }
    }
    // Drawn last so that the bars do not cover it.
    if (borderVisible_)
        Buffer.DrawRect(0, 0, Buffer.Width(), Buffer.Height(), borderColor_);

    // The window shows the new surface; only the columns of bars that changed need painting again.
    if (surfaceCurrent_ && barWidth_ > 0)
        update(columnsOf(std::min(last, drawnLastLit_) + 1, std::max(last, drawnLastLit_)));
    else
        update();
    // Set only after the choice above, which needs to know whether the previous picture was still
    // valid and where its bars ended.
    surfaceCurrent_ = true;
    drawnLastLit_ = last;
}

void VUMeter_UserCtrl::resizeEvent(QResizeEvent *)
{
    Resize();
}

void VUMeter_UserCtrl::paintEvent(QPaintEvent *event)
{
    if (Buffer.image().isNull())
        return;
    QPainter painter(this);
    // Copies the pixels as they are instead of blending them with what the window held.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(event->rect(), Buffer.image(), event->rect());
}

void VUMeter_UserCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click: the window's double-click event, then its press.
    emit DblClick();
    raiseMouseEvent(event);
}

void VUMeter_UserCtrl::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown(vbkeys::keyCode(event), vbmouse::shift(event->modifiers()));
    // A negative result means no character, so such a key raises KeyDown alone.
    const int16_t ascii = vbkeys::keyAscii(event);
    if (ascii >= 0)
        emit KeyPress(ascii);
}

void VUMeter_UserCtrl::keyReleaseEvent(QKeyEvent *event)
{
    // Qt sends a release for each auto-repeat too; only the real one is passed on.
    if (!event->isAutoRepeat())
        emit KeyUp(vbkeys::keyCode(event), vbmouse::shift(event->modifiers()));
}

// Fills the fields directly, so no property is reported and nothing is drawn here. Clearing
// surfaceCurrent_ makes the next DrawBars() start afresh.
void VUMeter_UserCtrl::ReadProperties(const PropertyBag &bag)
{
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    barShapeWidth_ = bag.readLong(QStringLiteral("BarShapeWidth"), 2);
    barWidth_ = bag.readLong(QStringLiteral("BarWidth"), 3);
    maxValue_ = bag.readLong(QStringLiteral("MaxValue"), 100);
    value_ = bag.readLong(QStringLiteral("Value"), 0);
    color1_ = bag.readColor(QStringLiteral("Color1"), 0xC000);
    color2_ = bag.readColor(QStringLiteral("Color2"), 0x60FF);
    borderVisible_ = bag.readBool(QStringLiteral("BorderVisible"), true);
    borderColor_ = bag.readColor(QStringLiteral("BorderColor"), 0);
    showEmptyBars_ = bag.readBool(QStringLiteral("ShowEmptyBars"), false);
    emptyBarColor_ = bag.readColor(QStringLiteral("EmptyBarColor"), 0x404040);
    surfaceCurrent_ = false;
}

// Key names and defaults have to stay paired with those in ReadProperties().
void VUMeter_UserCtrl::WriteProperties(PropertyBag &bag) const
{
    bag.writeColor(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.writeLong(QStringLiteral("BarShapeWidth"), barShapeWidth_, 2);
    bag.writeLong(QStringLiteral("BarWidth"), barWidth_, 3);
    bag.writeLong(QStringLiteral("MaxValue"), maxValue_, 100);
    bag.writeLong(QStringLiteral("Value"), value_, 0);
    bag.writeColor(QStringLiteral("Color1"), color1_, 0xC000);
    bag.writeColor(QStringLiteral("Color2"), color2_, 0x60FF);
    bag.writeBool(QStringLiteral("BorderVisible"), borderVisible_, true);
    bag.writeColor(QStringLiteral("BorderColor"), borderColor_, 0);
    bag.writeBool(QStringLiteral("ShowEmptyBars"), showEmptyBars_, false);
    bag.writeColor(QStringLiteral("EmptyBarColor"), emptyBarColor_, 0x404040);
}
