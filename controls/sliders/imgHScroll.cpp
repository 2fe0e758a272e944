/*
 * Moves a knob picture along the track to show the value. Press, drag and release turn the
 * pointer's x into a value through ValueFromX(); setValue() in the base class then calls
 * PlaceKnob(), which repositions the knob and asks for a repaint. Loading properties calls
 * PlaceKnob() directly.
 */
#include "sliders/imgHScroll.h"

#include "PropertyBag.h"

#include <QMouseEvent>
#include <QPainter>

imgHScroll::imgHScroll(QWidget *parent)
    : HorizontalPictureSlider(parent)
{
    enabled_ = true; // the knob slider's default, unlike the other two
}

void imgHScroll::setButtonIMG(const QImage &picture)
{
    hButtonIMG.setPicture(picture);
    update();
    report(QStringLiteral("ButtonIMG"));
}

void imgHScroll::PlaceKnob()
{
    // The knob's width comes off the travel so that its right edge stops at MaxX. With MinX 0,
    // MaxX 200 and a knob 20 wide, value 100 of 0..100 puts the left edge at 180 and value 50 at
    // 90, so a pointer at x 100 is over the knob's middle.
    hButtonIMG.left = trackPosition(double(maxX_) - minX_ - hButtonIMG.width);
    update();
}

void imgHScroll::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillBackground(painter);
    // The back colour is already painted at full strength; only the two pictures fade.
    fadeWhenDisabled(painter);
    BackImg.draw(painter);
    hButtonIMG.draw(painter);
}

void imgHScroll::mousePressEvent(QMouseEvent *event)
{
    ValueFromX(event->position().x());
    trackClick(event, true);
}

void imgHScroll::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag changes the value; passing over the control does not.
    if (vbmouse::buttons(event->buttons()) != 0)
        ValueFromX(event->position().x());
}

void imgHScroll::mouseReleaseEvent(QMouseEvent *event)
{
    // Set before the click is handled, so a Click handler reads the value at the release point.
    ValueFromX(event->position().x());
    trackClick(event, false);
}

void imgHScroll::ReadProperties(const PropertyBag &bag)
{
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    // The default is true, as in the constructor and WriteProperties().
    enabled_ = bag.readBool(QStringLiteral("Enabled"), true);
    minValue_ = bag.read(QStringLiteral("MinValue"), 0.0f).toFloat();
    maxValue_ = bag.read(QStringLiteral("MaxValue"), 100.0f).toFloat();
    value_ = bag.read(QStringLiteral("Value"), 0.0f).toFloat();
    minX_ = bag.readLong(QStringLiteral("MinX"), 0);
    maxX_ = bag.readLong(QStringLiteral("MaxX"), 0);
    BackImg.setPicture(bag.readPicture(QStringLiteral("BackgroundIMG")));
    hButtonIMG.setPicture(bag.readPicture(QStringLiteral("ButtonIMG")));
    // Must come after ButtonIMG is read, since the travel depends on the knob's width. As the
    // fields were set directly, no ValueChanged is raised by loading.
    PlaceKnob();
    useIntValue_ = bag.readBool(QStringLiteral("UseIntValue"), true);
}

void imgHScroll::WriteProperties(PropertyBag &bag) const
{
    bag.writeColor(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.writeBool(QStringLiteral("Enabled"), enabled_, true);
    bag.write(QStringLiteral("MinValue"), minValue_, 0.0f);
    bag.write(QStringLiteral("MaxValue"), maxValue_, 100.0f);
    bag.write(QStringLiteral("Value"), value_, 0.0f);
    bag.writeLong(QStringLiteral("MinX"), minX_, 0);
    bag.writeLong(QStringLiteral("MaxX"), maxX_, 0);
    bag.writePicture(QStringLiteral("BackgroundIMG"), BackImg.picture);
    bag.writePicture(QStringLiteral("ButtonIMG"), hButtonIMG.picture);
    bag.writeBool(QStringLiteral("UseIntValue"), useIntValue_, true);
}
