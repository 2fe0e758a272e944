#include "sliders/imgVScroll.h"

#include "PropertyBag.h"
#include "ShapePainter.h"

#include "vb/Rounding.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

imgVScroll::imgVScroll(QWidget *parent)
    : PictureSlider(parent)
{
    setMouseTracking(true);
    ImageElement tile0;
    tile0.visible = false;
    tiles_.push_back(tile0);
    FillImg.visible = false;
    EmptyImg.visible = false;
}

void imgVScroll::setEmpty_Img(const QImage &picture)
{
    EmptyImg.setPicture(picture);
    ShowLevel();
    report(QStringLiteral("Empty_Img"));
}

void imgVScroll::setFilled_Img(const QImage &picture)
{
    FillImg.setPicture(picture);
    BuildTiles();
    ShowLevel();
    report(QStringLiteral("Filled_Img"));
}

void imgVScroll::BuildTiles()
{
    if (FillImg.picture.isNull())
        return;
    const int32_t tileHeight = static_cast<int32_t>(vb::RoundHalfEven(FillImg.height));
    if (tileHeight <= 0)
        return; // a picture with no height makes no tiles
    lastTileIndex_ = height() / tileHeight - 1;
    for (int32_t i = 0; i <= lastTileIndex_; ++i) {
        if (i >= static_cast<int32_t>(tiles_.size())) {
            ImageElement copy = tiles_[0];
            copy.visible = false;
            copy.left = 0;
            tiles_.push_back(copy);
        }
        tiles_[i].top = i * tileHeight;
    }
    for (size_t i = static_cast<size_t>(std::max(lastTileIndex_ + 1, 0)); i < tiles_.size(); ++i)
        tiles_[i].visible = false;
    update();
}

void imgVScroll::ShowLevel()
{
    if (lastTileIndex_ <= 0)
        return;
    const double span = vb::RoundHalfEven(double(maxValue_) - minValue_);
    const double offset = vb::RoundHalfEven(double(value_) - minValue_);
    // An empty span shows an empty level; a value outside the range shows as the nearer end.
    const double ratio = span != 0 ? std::clamp(offset / span, 0.0, 1.0) : 0.0;
    const int32_t filled = static_cast<int32_t>(vb::RoundHalfEven((lastTileIndex_ + 1) * ratio));
    for (int32_t i = lastTileIndex_; i >= 0; --i) {
        tiles_[i].setPicture(i >= lastTileIndex_ + 1 - filled ? FillImg.picture : EmptyImg.picture);
        tiles_[i].visible = true;
    }
    update();
}

void imgVScroll::ValueFromY(int32_t Y)
{
    if (lastTileIndex_ <= 0)
        return;
    const ImageElement &lowest = tiles_[lastTileIndex_];
    const int32_t bottom = lowest.top + lowest.height;
    if (bottom <= 0)
        return;
    Y = std::clamp(Y, 0, bottom);
    const double level = 1.0 - double(Y) / bottom;
    setValue(static_cast<float>(minValue_ + (double(maxValue_) - minValue_) * level));
}

void imgVScroll::resizeEvent(QResizeEvent *)
{
    BuildTiles();
    ShowLevel();
}

void imgVScroll::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (backStyle_ == 1)
        fillBackground(painter);
    fadeWhenDisabled(painter);
    for (const ImageElement &tile : tiles_)
        tile.draw(painter);
    if (showBorder_)
        paintShape(painter, rect(), ShapeStyle{borderShape_, borderStyle_, borderColor_, std::nullopt});
}

bool imgVScroll::onVisibleTile(const QPointF &point) const
{
    return std::any_of(tiles_.begin(), tiles_.end(), [&point](const ImageElement &tile) {
        return tile.visible && !tile.picture.isNull() && QRectF(tile.rect()).contains(point);
    });
}

void imgVScroll::mouse(QMouseEvent *event)
{
    raiseMouseEvent(event);
    if (vbmouse::buttonOf(event) != 0)
        ValueFromY(static_cast<int32_t>(vb::RoundHalfEven(event->position().y())));
}

void imgVScroll::mousePressEvent(QMouseEvent *event)
{
    mouse(event);
    trackClick(event, !onVisibleTile(event->position()));
}

void imgVScroll::mouseMoveEvent(QMouseEvent *event)
{
    mouse(event);
}

void imgVScroll::mouseReleaseEvent(QMouseEvent *event)
{
    mouse(event);
    trackClick(event, false);
}

void imgVScroll::ReadProperties(const PropertyBag &bag)
{
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    enabled_ = bag.readBool(QStringLiteral("Enabled"), false);
    backStyle_ = bag.readInteger(QStringLiteral("BackStyle"), 1);
    borderStyle_ = bag.readInteger(QStringLiteral("BorderStyle"), 1);
    value_ = bag.read(QStringLiteral("Value"), 0.0f).toFloat();
    minValue_ = bag.read(QStringLiteral("MinValue"), 0.0f).toFloat();
    maxValue_ = bag.read(QStringLiteral("MaxValue"), 100.0f).toFloat();
    borderColor_ = bag.readColor(QStringLiteral("BorderColor"), 0x80000008);
    borderShape_ = bag.readInteger(QStringLiteral("Border_Shape"), 0);
    EmptyImg.setPicture(bag.readPicture(QStringLiteral("Empty_Img")));
    FillImg.setPicture(bag.readPicture(QStringLiteral("Filled_Img")));
    showBorder_ = bag.readBool(QStringLiteral("ShowBorder"), false);
    BuildTiles();
    ShowLevel();
    useIntValue_ = bag.readBool(QStringLiteral("UseIntValue"), true);
    update();
}

void imgVScroll::WriteProperties(PropertyBag &bag) const
{
    bag.writeColor(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.writeBool(QStringLiteral("Enabled"), enabled_, false);
    bag.writeLong(QStringLiteral("BackStyle"), backStyle_, 1);
    bag.writeLong(QStringLiteral("BorderStyle"), borderStyle_, 1);
    bag.write(QStringLiteral("Value"), value_, 0.0f);
    bag.write(QStringLiteral("MinValue"), minValue_, 0.0f);
    bag.write(QStringLiteral("MaxValue"), maxValue_, 100.0f);
    bag.writeColor(QStringLiteral("BorderColor"), borderColor_, 0x80000008);
    bag.writeLong(QStringLiteral("Border_Shape"), borderShape_, 0);
    bag.writePicture(QStringLiteral("Empty_Img"), EmptyImg.picture);
    bag.writePicture(QStringLiteral("Filled_Img"), FillImg.picture);
    bag.writeBool(QStringLiteral("ShowBorder"), showBorder_, false);
    bag.writeBool(QStringLiteral("UseIntValue"), useIntValue_, true);
}
