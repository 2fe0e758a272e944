#include "sliders/imgHFill.h"

#include "PropertyBag.h"
#include "VbMouse.h"

#include "vb/Rounding.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

imgHFill::imgHFill(QWidget *parent)
    : HorizontalPictureSlider(parent)
{
    setMouseTracking(true);
}

void imgHFill::setFillImg(const QImage &picture)
{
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

void imgHFill::setUseFillBorder(bool use)
{
    useFillBorder_ = use;
    report(QStringLiteral("UseFillBorder"));
}

void imgHFill::UpdateView()
{
    const int edge = minX_ + static_cast<int>(vb::RoundHalfEven((maxX_ - minX_) * valueRatio()));
    hFillBorderImg.left = edge;
    hFillImg.width = std::max(edge, 0);
    update();
}

void imgHFill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillBackground(painter);
    BackImg.draw(painter);
    hFillImg.draw(painter);
    hFillBorderImg.draw(painter);
}

void imgHFill::mouse(QMouseEvent *event, bool setsValue)
{
    if (setsValue)
        ValueFromX(event->position().x());
    const int16_t button = vbmouse::buttonOf(event);
    const int16_t shift = vbmouse::shift(event->modifiers());
    const float x = static_cast<float>(event->position().x());
    const float y = static_cast<float>(event->position().y());
    switch (event->type()) {
    case QEvent::MouseButtonPress: emit MouseDown(button, shift, x, y); break;
    case QEvent::MouseMove: emit MouseMove(button, shift, x, y); break;
    default: emit MouseUp(button, shift, x, y); break;
    }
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
    mouse(event, true);
    trackClick(event, false);
}

void imgHFill::ReadProperties(const PropertyBag &bag)
{
    backColor_ = bag.read<uint32_t>(QStringLiteral("BackColor"), 0x8000000F);
    enabled_ = bag.read(QStringLiteral("Enabled"), false);
    minValue_ = bag.read(QStringLiteral("MinValue"), 0.0f);
    maxValue_ = bag.read(QStringLiteral("MaxValue"), 100.0f);
    value_ = bag.read(QStringLiteral("Value"), 0.0f);
    BackImg.setPicture(bag.read(QStringLiteral("BackgroundIMG"), QImage()));
    hFillImg.setPicture(bag.read(QStringLiteral("FillImg"), QImage()));
    hFillBorderImg.setPicture(bag.read(QStringLiteral("FillBorderImg"), QImage()));
    useFillBorder_ = bag.read(QStringLiteral("UseFillBorder"), true);
    minX_ = bag.read<int32_t>(QStringLiteral("MinX"), 0);
    maxX_ = bag.read<int32_t>(QStringLiteral("MaxX"), 0);
    UpdateView();
    useIntValue_ = bag.read(QStringLiteral("UseIntValue"), true);
}

void imgHFill::WriteProperties(PropertyBag &bag) const
{
    bag.write<uint32_t>(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.write(QStringLiteral("Enabled"), enabled_, false);
    bag.write(QStringLiteral("MinValue"), minValue_, 0.0f);
    bag.write(QStringLiteral("MaxValue"), maxValue_, 100.0f);
    bag.write(QStringLiteral("Value"), value_, 0.0f);
    bag.write(QStringLiteral("BackgroundIMG"), BackImg.picture, QImage());
    bag.write(QStringLiteral("FillImg"), hFillImg.picture, QImage());
    bag.write(QStringLiteral("FillBorderImg"), hFillBorderImg.picture, QImage());
    bag.write(QStringLiteral("UseFillBorder"), useFillBorder_, true);
    bag.write<int32_t>(QStringLiteral("MinX"), minX_, 0);
    bag.write<int32_t>(QStringLiteral("MaxX"), maxX_, 0);
    bag.write(QStringLiteral("UseIntValue"), useIntValue_, true);
}
