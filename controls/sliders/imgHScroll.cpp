#include "sliders/imgHScroll.h"

#include "PropertyBag.h"
#include "VbMouse.h"

#include "vb/Rounding.h"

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
    hButtonIMG.left = minX_ + static_cast<int>(vb::RoundHalfEven((maxX_ - minX_ - hButtonIMG.width) * valueRatio()));
    update();
}

void imgHScroll::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillBackground(painter);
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
    if (vbmouse::buttons(event->buttons()) != 0)
        ValueFromX(event->position().x());
}

void imgHScroll::mouseReleaseEvent(QMouseEvent *event)
{
    ValueFromX(event->position().x());
    trackClick(event, false);
}

void imgHScroll::ReadProperties(const PropertyBag &bag)
{
    backColor_ = bag.read<uint32_t>(QStringLiteral("BackColor"), 0x8000000F);
    enabled_ = bag.read(QStringLiteral("Enabled"), true);
    minValue_ = bag.read(QStringLiteral("MinValue"), 0.0f);
    maxValue_ = bag.read(QStringLiteral("MaxValue"), 100.0f);
    value_ = bag.read(QStringLiteral("Value"), 0.0f);
    minX_ = bag.read<int32_t>(QStringLiteral("MinX"), 0);
    maxX_ = bag.read<int32_t>(QStringLiteral("MaxX"), 0);
    BackImg.setPicture(bag.read(QStringLiteral("BackgroundIMG"), QImage()));
    hButtonIMG.setPicture(bag.read(QStringLiteral("ButtonIMG"), QImage()));
    PlaceKnob();
    useIntValue_ = bag.read(QStringLiteral("UseIntValue"), true);
}

void imgHScroll::WriteProperties(PropertyBag &bag) const
{
    bag.write<uint32_t>(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.write(QStringLiteral("Enabled"), enabled_, true);
    bag.write(QStringLiteral("MinValue"), minValue_, 0.0f);
    bag.write(QStringLiteral("MaxValue"), maxValue_, 100.0f);
    bag.write(QStringLiteral("Value"), value_, 0.0f);
    bag.write<int32_t>(QStringLiteral("MinX"), minX_, 0);
    bag.write<int32_t>(QStringLiteral("MaxX"), maxX_, 0);
    bag.write(QStringLiteral("BackgroundIMG"), BackImg.picture, QImage());
    bag.write(QStringLiteral("ButtonIMG"), hButtonIMG.picture, QImage());
    bag.write(QStringLiteral("UseIntValue"), useIntValue_, true);
}
