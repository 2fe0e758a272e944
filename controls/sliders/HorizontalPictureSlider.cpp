/*
 * Sizes a horizontal slider from its background picture and turns the stored value into the pixel
 * position at which a subclass places its movable picture.
 */
#include "sliders/HorizontalPictureSlider.h"

#include "vb/Rounding.h"

#include <algorithm>

HorizontalPictureSlider::HorizontalPictureSlider(QWidget *parent)
    : PictureSlider(parent)
{
}

void HorizontalPictureSlider::setBackgroundIMG(const QImage &picture)
{
    BackImg.setPicture(picture);
    if (!picture.isNull()) {
        resize(picture.size());
        // A picture 200 wide with an inset of 2 gives MaxX 198.
        setMaxX(picture.width() - maxXInset());
    }
    update();
    report(QStringLiteral("BackgroundIMG"));
}

int HorizontalPictureSlider::trackPosition(double extent) const
{
    const double span = double(maxValue_) - minValue_;
    const double ratio = span != 0 ? std::clamp((double(value_) - minValue_) / span, 0.0, 1.0) : 0.0;
    // With MinX 10, extent 200 and value 25 of 0..100 this is 10 + 50 = 60.
    return static_cast<int>(std::clamp(minX_ + vb::RoundHalfEven(extent * ratio), -32768.0, 32767.0));
}
