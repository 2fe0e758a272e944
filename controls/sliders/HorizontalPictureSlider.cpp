#include "sliders/HorizontalPictureSlider.h"

#include <algorithm>

HorizontalPictureSlider::HorizontalPictureSlider(QWidget *parent)
    : PictureSlider(parent)
{
}

void HorizontalPictureSlider::setMinX(int32_t x)
{
    minX_ = x;
    report(QStringLiteral("MinX"));
}

void HorizontalPictureSlider::setMaxX(int32_t x)
{
    maxX_ = x;
    report(QStringLiteral("MaxX"));
}

void HorizontalPictureSlider::setBackgroundIMG(const QImage &picture)
{
    BackImg.setPicture(picture);
    if (!picture.isNull()) {
        resize(picture.size());
        setMaxX(picture.width() - maxXInset());
    }
    update();
    report(QStringLiteral("BackgroundIMG"));
}

double HorizontalPictureSlider::valueRatio() const
{
    const double span = double(maxValue_) - minValue_;
    if (span == 0)
        return 0;
    return std::clamp((double(value_) - minValue_) / span, 0.0, 1.0);
}
