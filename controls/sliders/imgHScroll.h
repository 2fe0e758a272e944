// The horizontal knob slider: a background picture and a knob whose left edge runs from MinX at
// MinValue to MaxX less the knob's width at MaxValue, while the pointer range MinX..MaxX maps onto the
// whole value range. It raises no mouse events, only Click and ValueChanged. Holders name it
// Quillet.imgHScroll.
#pragma once

#include "sliders/HorizontalPictureSlider.h"

class PropertyBag;

class imgHScroll final : public HorizontalPictureSlider {
    Q_OBJECT
public:
    explicit imgHScroll(QWidget *parent = nullptr);

    QImage ButtonIMG() const { return hButtonIMG.picture; }
    // The knob keeps its place until the next assignment of Value.
    void setButtonIMG(const QImage &picture);

    void PlaceKnob();
    int knobLeft() const { return hButtonIMG.left; }

    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

protected:
    int32_t maxXInset() const override { return 0; }
    void showValue() override { PlaceKnob(); }
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ImageElement hButtonIMG;
};
