// What the three picture sliders share: the value model and the events. Value is a float clamped to
// MinValue..MaxValue at every assignment and stored unrounded; with UseIntValue it reads (and is
// announced) as the largest whole number not above it. ValueChanged comes with every assignment, from
// the mouse or from code, also when the value did not change, before the slider redraws; a handler
// may assign again, nesting a second assignment. Enabled is only stored: the mouse works either way.
// Each setter reports its property to the holder (PropertyChanged) so the holder saves it. UI thread.
#pragma once

#include "UserControl.h"
#include "VbMouse.h"

#include <cstdint>

class PictureSlider : public UserControl {
    Q_OBJECT
public:
    explicit PictureSlider(QWidget *parent = nullptr);

    float Value() const { return static_cast<float>(RoundValue(value_)); }
    void setValue(float newValue);
    float MinValue() const { return minValue_; }
    void setMinValue(float value);
    float MaxValue() const { return maxValue_; }
    void setMaxValue(float value);
    bool UseIntValue() const { return useIntValue_; }
    void setUseIntValue(bool value) { setStored(useIntValue_, value, QStringLiteral("UseIntValue")); }
    bool Enabled() const { return enabled_; }
    // Stored only: the widget stays enabled.
    void setEnabledProperty(bool value) { setStored(enabled_, value, QStringLiteral("Enabled")); }
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t color) { setShown(backColor_, color, QStringLiteral("BackColor")); }

    // The stored value, as assigned and clamped.
    float storedValue() const { return value_; }
    // Floor of v with UseIntValue (79.9 -> 79, -0.5 -> -1), else v.
    double RoundValue(double v) const;

signals:
    void ValueChanged(float newValue);

protected:
    // The slider's own redraw after an assignment (the level, the fill or the knob).
    virtual void showValue() = 0;
    virtual void minMaxChanged() {}
    void fillBackground(QPainter &painter);
    // What is painted after this shows faded while the widget is disabled (the window it is on is),
    // whatever the stored Enabled property says.
    void fadeWhenDisabled(QPainter &painter) const;
    // Value from a pointer x mapped from minX..maxX onto MinValue..MaxValue (the horizontal sliders);
    // nothing when the track has no width.
    void assignFromX(double x, int32_t minX, int32_t maxX);
    // Click after a release over the control whose press started on a part that clicks.
    // A double click's second press counts as a release here: it starts no click.
    void trackClick(const QMouseEvent *event, bool pressStartsClick);

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 100;
    bool useIntValue_ = true;
    bool enabled_ = false;
    uint32_t backColor_ = 0x8000000F;
};
