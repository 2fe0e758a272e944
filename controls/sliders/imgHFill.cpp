/*
 * Shows the value as a fill picture cut off at the value's position, with an edge picture standing
 * there. Pointer input goes through mouse(), which sets the value and then raises the event; the
 * base class's setValue() calls back into UpdateView(), which moves the edge and asks for a
 * repaint. Loading properties skips that path and calls UpdateView() itself.
 */
#include "sliders/imgHFill.h"

#include "PropertyBag.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

imgHFill::imgHFill(QWidget *parent)
    : HorizontalPictureSlider(parent)
{
    // Moves without a button are wanted too: they are raised as events but leave the value alone.
    setMouseTracking(true);
}

void imgHFill::setFillImg(const QImage &picture)
{
    // This resets the element to the picture's full width, so UpdateView() has to follow to cut it
    // back to the value.
    hFillImg.setPicture(picture);
    UpdateView();
    report(QStringLiteral("FillImg"));
}

void imgHFill::setFillBorderImg(const QImage &picture)
{
    hFillBorderImg.setPicture(picture);
    UpdateView();
    report(QStringLiteral("FillBorderImg"));
}

void imgHFill::UpdateView()
{
    // The edge may use the whole track: MinX 0, MaxX 198 and value 50 of 0..100 put it at 99.
    const int edge = trackPosition(double(maxX_) - minX_);
    hFillBorderImg.left = edge;
    // The fill starts at x 0, so the edge position is also its width. A negative edge becomes 0,
    // which draws no fill.
    hFillImg.width = std::max(edge, 0);
    update();
}

void imgHFill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillBackground(painter);
    // Called after the background fill, so only the pictures fade and the back colour stays solid.
    fadeWhenDisabled(painter);
    BackImg.draw(painter);
    hFillImg.draw(painter);
    hFillBorderImg.draw(painter);
}

void imgHFill::mouse(QMouseEvent *event, bool setsValue)
{
    if (setsValue)
        ValueFromX(event->position().x());
    raiseMouseEvent(event);
}

void imgHFill::mousePressEvent(QMouseEvent *event)
{
    mouse(event, true);
    trackClick(event, true);
}

void imgHFill::mouseMoveEvent(QMouseEvent *event)
{
    mouse(event, vbmouse::buttons(event->buttons()) != 0);
}

void imgHFill::mouseReleaseEvent(QMouseEvent *event)
{
    // The release sets the value once more, so it ends at the point where the button was let go.
    mouse(event, true);
    trackClick(event, false);
}

// Fields are set directly rather than through the setters, so loading raises no ValueChanged, and
// the background picture neither resizes the control nor replaces the saved MaxX.
void imgHFill::ReadProperties(const PropertyBag &bag)
{
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    enabled_ = bag.readBool(QStringLiteral("Enabled"), false);
    minValue_ = bag.read(QStringLiteral("MinValue"), 0.0f).toFloat();
    maxValue_ = bag.read(QStringLiteral("MaxValue"), 100.0f).toFloat();
    value_ = bag.read(QStringLiteral("Value"), 0.0f).toFloat();
    BackImg.setPicture(bag.readPicture(QStringLiteral("BackgroundIMG")));
    hFillImg.setPicture(bag.readPicture(QStringLiteral("FillImg")));
    hFillBorderImg.setPicture(bag.readPicture(QStringLiteral("FillBorderImg")));
    useFillBorder_ = bag.readBool(QStringLiteral("UseFillBorder"), true);
    minX_ = bag.readLong(QStringLiteral("MinX"), 0);
    maxX_ = bag.readLong(QStringLiteral("MaxX"), 0);
    // Needs the range, value, track and fill picture read above; UseIntValue may come later
    // because the position uses the unrounded value.
    UpdateView();
    useIntValue_ = bag.readBool(QStringLiteral("UseIntValue"), true);
}

void imgHFill::WriteProperties(PropertyBag &bag) const
{
    bag.writeColor(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.writeBool(QStringLiteral("Enabled"), enabled_, false);
    bag.write(QStringLiteral("MinValue"), minValue_, 0.0f);
    bag.write(QStringLiteral("MaxValue"), maxValue_, 100.0f);
    bag.write(QStringLiteral("Value"), value_, 0.0f);
    bag.writePicture(QStringLiteral("BackgroundIMG"), BackImg.picture);
    bag.writePicture(QStringLiteral("FillImg"), hFillImg.picture);
    bag.writePicture(QStringLiteral("FillBorderImg"), hFillBorderImg.picture);
    bag.writeBool(QStringLiteral("UseFillBorder"), useFillBorder_, true);
    bag.writeLong(QStringLiteral("MinX"), minX_, 0);
    bag.writeLong(QStringLiteral("MaxX"), maxX_, 0);
    bag.writeBool(QStringLiteral("UseIntValue"), useIntValue_, true);
}
