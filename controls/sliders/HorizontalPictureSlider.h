// What the two horizontal sliders share: a background picture that sizes the control, the pixel track
// MinX..MaxX onto which the value range maps, and the pointer-to-value mapping. All their mouse input
// arrives through a topmost element covering the whole control, so X is always the control's.
#pragma once

#include "sliders/ImageElement.h"
#include "sliders/PictureSlider.h"

class HorizontalPictureSlider : public PictureSlider {
    Q_OBJECT
public:
    explicit HorizontalPictureSlider(QWidget *parent = nullptr);

    int32_t MinX() const { return minX_; }
    void setMinX(int32_t x) { setStored(minX_, x, QStringLiteral("MinX")); }
    int32_t MaxX() const { return maxX_; }
    void setMaxX(int32_t x) { setStored(maxX_, x, QStringLiteral("MaxX")); }
    QImage BackgroundIMG() const { return BackImg.picture; }
    // The control takes the picture's size and MaxX becomes its width less the slider's inset.
    void setBackgroundIMG(const QImage &picture);

    // The value from a pointer x: MinX gives MinValue, MaxX (and beyond) MaxValue.
    void ValueFromX(double X) { assignFromX(X, minX_, maxX_); }

protected:
    // How far MaxX stays inside the background's width.
    virtual int32_t maxXInset() const = 0;
    // MinX plus the stored value's share of `extent` pixels, rounded to a 16-bit position; the share is
    // kept within 0..1 (a value outside the range shows at the nearer end, an empty range at MinX).
    int trackPosition(double extent) const;

    ImageElement BackImg;
    int32_t minX_ = 0;
    int32_t maxX_ = 0;
};
