/*
 * Carries a value from pointer or code to the screen: assignFromX() maps x onto the range, and
 * setValue() clamps, announces, redraws through the subclass's showValue() and then reports the
 * property.
 */
#include "sliders/PictureSlider.h"

#include "DisabledLook.h"
#include "vb/ColorRef.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

PictureSlider::PictureSlider(QWidget *parent)
    : UserControl(parent)
{
}

double PictureSlider::RoundValue(double v) const
{
    return useIntValue_ ? std::floor(v) : v;
}

void PictureSlider::setValue(float newValue)
{
    value_ = std::isnan(newValue) ? minValue_ : newValue; // a failed computation upstream reads as the minimum
    if (value_ < minValue_)
        value_ = minValue_;
    if (value_ > maxValue_)
        value_ = maxValue_;
    emit ValueChanged(static_cast<float>(RoundValue(value_)));
    showValue();
    report(QStringLiteral("Value"));
}

// The stored value is not clamped to the new limit here; that waits for the next setValue().
void PictureSlider::setMinValue(float value)
{
    minValue_ = value;
    minMaxChanged();
    report(QStringLiteral("MinValue"));
}

void PictureSlider::setMaxValue(float value)
{
    maxValue_ = value;
    minMaxChanged();
    report(QStringLiteral("MaxValue"));
}

void PictureSlider::fillBackground(QPainter &painter)
{
    painter.fillRect(rect(), QColor::fromRgb(vb::ColorRefToArgb(backColor_)));
}

void PictureSlider::fadeWhenDisabled(QPainter &painter) const
{
    if (!isEnabled())
        painter.setOpacity(disabledlook::Opacity);
}

void PictureSlider::assignFromX(double x, int32_t minX, int32_t maxX)
{
    // A track without width would divide by zero below.
    if (maxX == minX)
        return;
    if (x > maxX)
        x = maxX;
    double d = x - minX;
    if (d < 0)
        d = 0;
    // On a track from 0 to 200 with range 0..100, x 50 gives 25; x left of the track gives
    // MinValue.
    setValue(static_cast<float>(minValue_ + (double(maxValue_) - minValue_) * d / (maxX - minX)));
}

void PictureSlider::trackClick(const QMouseEvent *event, bool pressStartsClick)
{
    if (event->type() == QEvent::MouseButtonPress)
        armClick(pressStartsClick);
    else
        clickOnRelease(event);
}
