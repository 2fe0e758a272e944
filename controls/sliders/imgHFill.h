// The horizontal fill slider: a background picture, a fill picture shown from the left edge up to the
// value's position and an edge picture standing at that position. Mouse events are raised after the
// value is set. Holders name it Quillet.imgHFill.
#pragma once

#include "sliders/HorizontalPictureSlider.h"

class PropertyBag;

class imgHFill final : public HorizontalPictureSlider {
    Q_OBJECT
public:
    explicit imgHFill(QWidget *parent = nullptr);

    void Refresh() {}
    QImage FillImg() const { return hFillImg.picture; }
    void setFillImg(const QImage &picture);
    QImage FillBorderImg() const { return hFillBorderImg.picture; }
    void setFillBorderImg(const QImage &picture);
    bool UseFillBorder() const { return useFillBorder_; }
    void setUseFillBorder(bool use) { setStored(useFillBorder_, use, QStringLiteral("UseFillBorder")); }

    // Places the fill edge for the stored value.
    void UpdateView();
    int fillEdge() const { return hFillBorderImg.left; }

    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

protected:
    int32_t maxXInset() const override { return 2; }
    void showValue() override { UpdateView(); }
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void mouse(QMouseEvent *event, bool setsValue);

    ImageElement hFillImg;
    ImageElement hFillBorderImg;
    bool useFillBorder_ = true; // stored only: the edge picture is placed either way
};
