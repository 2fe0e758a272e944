// The bar meter: a row of thin vertical bars, lit from the left in proportion to Value / MaxValue in
// colours running from Color1 at the first position to Color2 at the last, unlit positions optionally
// in EmptyBarColor, on BackColor inside an optional one-pixel border. It draws into an offscreen
// surface and the window shows that surface whole, so it never shows a half-drawn meter. The strips
// set Value every 40 ms for 40 meters at once, so a Value that lights the same bars as before draws
// nothing, and a change repaints only the columns of the bars that changed. Click, key and mouse
// events of its window pass on to the holder unchanged. Holders name it Quillet.VUMeter_UserCtrl.
// UI thread only.
#pragma once

#include "UTIL_VirtualDC.h"
#include "UserControl.h"

#include <cstdint>

class PropertyBag;

class VUMeter_UserCtrl final : public UserControl {
    Q_OBJECT
public:
    explicit VUMeter_UserCtrl(QWidget *parent = nullptr);

    bool ShowEmptyBars() const { return showEmptyBars_; }
    void setShowEmptyBars(bool show) { setDrawn(showEmptyBars_, show, QStringLiteral("ShowEmptyBars")); }
    uint32_t EmptyBarColor() const { return emptyBarColor_; }
    void setEmptyBarColor(uint32_t color) { setDrawn(emptyBarColor_, color, QStringLiteral("EmptyBarColor")); }
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t color) { setDrawn(backColor_, color, QStringLiteral("BackColor")); }
    int32_t BarShapeWidth() const { return barShapeWidth_; }
    void setBarShapeWidth(int32_t width) { setDrawn(barShapeWidth_, width, QStringLiteral("BarShapeWidth")); }
    int32_t BarWidth() const { return barWidth_; }
    void setBarWidth(int32_t width);
    int32_t MaxValue() const { return maxValue_; }
    void setMaxValue(int32_t value) { setDrawn(maxValue_, value, QStringLiteral("MaxValue")); }
    // Reads the value as the last redraw clamped it.
    int32_t Value() const { return value_; }
    void setValue(int32_t value);
    uint32_t Color1() const { return color1_; }
    void setColor1(uint32_t color);
    uint32_t Color2() const { return color2_; }
    void setColor2(uint32_t color);
    bool BorderVisible() const { return borderVisible_; }
    void setBorderVisible(bool visible) { setDrawn(borderVisible_, visible, QStringLiteral("BorderVisible")); }
    uint32_t BorderColor() const { return borderColor_; }
    void setBorderColor(uint32_t color) { setDrawn(borderColor_, color, QStringLiteral("BorderColor")); }

    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The drawn meter (a null image before the first resize), and the number of the last position.
    const QImage &surface() const { return Buffer.image(); }
    int32_t BarCount() const { return barCount_; }

    void DrawBars();

signals:
    void DblClick();
    void KeyDown(int16_t KeyCode, int16_t Shift);
    void KeyPress(int16_t KeyAscii);
    void KeyUp(int16_t KeyCode, int16_t Shift);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void Resize();
    void CreateBuffer();
    // A property that changes the picture: store and report it, then draw everything again.
    template <class Field, class Value>
    void setDrawn(Field &field, const Value &value, const QString &key)
    {
        setStored(field, value, key);
        surfaceCurrent_ = false;
        DrawBars();
    }
    int32_t lastLit() const;
    QRect columnsOf(int32_t fromBar, int32_t toBar) const;

    UTIL_VirtualDC Buffer;
    bool showEmptyBars_ = false;
    uint32_t emptyBarColor_ = 0x404040;
    uint32_t backColor_ = 0x8000000F;
    int32_t barShapeWidth_ = 2;
    int32_t barWidth_ = 3;
    int32_t maxValue_ = 100;
    int32_t value_ = 0;
    uint32_t color1_ = 0xC000;
    uint32_t color2_ = 0x60FF;
    bool borderVisible_ = true;
    uint32_t borderColor_ = 0;

    int32_t barCount_ = 0;
    int32_t barBottom_ = 0;
    int32_t startRed_ = 0, startGreen_ = 0, startBlue_ = 0;
    double stepRed_ = 0, stepGreen_ = 0, stepBlue_ = 0;

    bool surfaceCurrent_ = false; // the surface shows the properties as they are, at drawnLastLit_
    int32_t drawnLastLit_ = -1;
};
