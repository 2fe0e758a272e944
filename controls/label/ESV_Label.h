// The framed label of the overview strip: a caption over a frame with a rounded look (a five-row
// gradient along the top, a light body, darker border lines and corner pixels in the background
// colour). Selected switches to a white body with blue borders. The caption is a windowless label
// placed 4, 1 design pixels in and sized to its text; every mouse event arrives in the control's own
// pixels, over the caption or not. Holders name it Quillet.ESV_Label. UI thread only.
#pragma once

#include "StdFont.h"
#include "UserControl.h"

#include <QImage>

#include <cstdint>

class PropertyBag;

class ESV_Label final : public UserControl {
    Q_OBJECT
public:
    explicit ESV_Label(QWidget *parent = nullptr);

    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t color) { setShown(backColor_, color, QStringLiteral("BackColor")); }
    uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(uint32_t color) { setShown(foreColor_, color, QStringLiteral("ForeColor")); }
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabledProperty(bool enabled);
    StdFont Font() const { return font_; }
    void setFont(const StdFont &font) { setShown(font_, font, QStringLiteral("Font")); }
    int16_t BackStyle() const { return backStyle_; }
    void setBackStyle(int16_t style) { setShown(backStyle_, style, QStringLiteral("BackStyle")); }
    int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style) { setShown(borderStyle_, style, QStringLiteral("BorderStyle")); }
    void Refresh() { repaint(); }
    QString Caption() const { return caption_; }
    void setCaption(const QString &caption) { setShown(caption_, caption, QStringLiteral("Caption")); }
    int16_t Alignment() const { return alignment_; }
    void setAlignment(int16_t alignment) { setShown(alignment_, alignment, QStringLiteral("Alignment")); }
    // Kept and saved; the painting does not use it.
    uint32_t BorderColor() const { return StoredBorderColor; }
    void setBorderColor(uint32_t color) { setStored(StoredBorderColor, color, QStringLiteral("BorderColor")); }
    bool Selected() const { return IsSelected; }
    // Not saved; repaints at once.
    void setSelected(bool selected);

    // `containerFont` is what a missing "Font" key reads as: the font of the window holding the label.
    void ReadProperties(const PropertyBag &bag, const StdFont &containerFont = StdFont());
    void WriteProperties(PropertyBag &bag) const;

    // Where the caption stands, in the control's pixels.
    QRect label1Geometry() const;

    // The frame as the label paints it, into `image` at `frame` (clipped to the image and, when given,
    // to `clip`): the gradient rows, the body, the four border lines and the corner pixels in
    // `backArgb`. Holders that draw many labels on one surface (the overview strip) use it to look
    // exactly like the control.
    static void DrawFrame(QImage &image, const QRect &frame, bool selected, QRgb backArgb, const QRect &clip = QRect());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont qtFont() const;

    uint32_t backColor_ = 0x8000000F;
    uint32_t foreColor_ = 0x80000012;
    StdFont font_;
    StdFont containerFont_; // the default of "Font"
    int16_t backStyle_ = 1;
    int16_t borderStyle_ = 0; // stored and saved; the frame is always the painted one
    QString caption_ = QStringLiteral("Label1");
    int16_t alignment_ = 0;
    uint32_t StoredBorderColor = 0x80000008;
    bool IsSelected = false;
};
