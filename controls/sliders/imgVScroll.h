// The vertical level slider: picture tiles stacked from the top edge down, the lowest ones showing
// Filled_Img up to the level and the rest Empty_Img, behind an outline the size of the control. The
// tile height is that of Filled_Img; the pixels below the last whole tile stay plain surface. The
// top edge gives MaxValue and the lower edge of the lowest tile MinValue. Mouse events are raised
// before the value is set. Holders name it Quillet.imgVScroll.
#pragma once

#include "sliders/ImageElement.h"
#include "sliders/PictureSlider.h"

#include <vector>

class PropertyBag;

class imgVScroll final : public PictureSlider {
    Q_OBJECT
public:
    explicit imgVScroll(QWidget *parent = nullptr);

    int16_t BackStyle() const { return backStyle_; }
    void setBackStyle(int16_t style) { setShown(backStyle_, style, QStringLiteral("BackStyle")); }
    int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style) { setShown(borderStyle_, style, QStringLiteral("BorderStyle")); }
    uint32_t BorderColor() const { return borderColor_; }
    void setBorderColor(uint32_t color) { setShown(borderColor_, color, QStringLiteral("BorderColor")); }
    int16_t Border_Shape() const { return borderShape_; }
    void setBorder_Shape(int16_t shape) { setShown(borderShape_, shape, QStringLiteral("Border_Shape")); }
    QImage Empty_Img() const { return EmptyImg.picture; }
    void setEmpty_Img(const QImage &picture);
    QImage Filled_Img() const { return FillImg.picture; }
    void setFilled_Img(const QImage &picture);
    bool ShowBorder() const { return showBorder_; }
    void setShowBorder(bool show) { setShown(showBorder_, show, QStringLiteral("ShowBorder")); }

    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The tiles, index 0 at the top; for the holder's tests and pictures.
    const std::vector<ImageElement> &Image1() const { return tiles_; }
    int32_t LastTileIndex() const { return lastTileIndex_; }

    void BuildTiles();
    void ShowLevel();
    void ValueFromY(int32_t Y);

protected:
    void showValue() override { ShowLevel(); }
    void minMaxChanged() override { ShowLevel(); }
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void mouse(QMouseEvent *event);
    bool onVisibleTile(const QPointF &point) const;

    std::vector<ImageElement> tiles_;
    ImageElement FillImg;
    ImageElement EmptyImg;
    int32_t lastTileIndex_ = -1;
    int16_t backStyle_ = 1;
    int16_t borderStyle_ = 1;
    uint32_t borderColor_ = 0x80000008;
    int16_t borderShape_ = 0;
    bool showBorder_ = true; // a new control shows its outline; a read bag says otherwise by default
};
