// A push button made entirely of pictures: a normal, a mouse-over and a clicked picture for each of two
// sets (on, shown while Value is True; off, while it is False), an optional icon and caption over the
// picture, and a dotted focus frame. In click mode (Mode 0) every click raises Click and Value stays
// True; in switch mode (Mode 1) a click toggles Value first. The pointer's entry is seen at the first
// move over the button, its exit by a 20 ms timer comparing the cursor's screen position with the
// button's screen rectangle. A hidden push button below the visible area holds the keyboard focus.
// Pictures stretch to the screen DPI (CDPI_Class). While the button is disabled, on its own or with its
// window (a modal dialog open over it), it is drawn faded with a grey caption. UI thread only.
#pragma once

#include "PropertyBag.h"
#include "StdFont.h"
#include "UserControl.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>

class QPushButton;

class imgButton : public UserControl {
    Q_OBJECT

public:
    // The six state pictures, in the order of the stored keys.
    enum Picture { onClick, onNormal, onMouseOver, offClick, offNormal, offMouseOver };
    // State codes of ShowState.
    enum State { MouseOverState = 0, ClickedState = 1, NormalState = 2 };

    struct PictureHolder {
        QImage picture;
        int32_t width = 0, height = 0;
        bool stretch = false;
    };

    explicit imgButton(QWidget *parent = nullptr);
    ~imgButton() override;

    // The container's notices.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag, const StdFont &holderFont = StdFont());
    void WriteProperties(PropertyBag &bag) const;

    uint32_t ForeColor() const { return captionColor_; }
    void setForeColor(uint32_t v);
    // Faded, the caption takes the palette's disabled text colour, the one Qt's own labels beside the
    // button fade to, instead of the grey of a disabled system button: for buttons among such labels,
    // which would otherwise stay the darkest thing on a faded panel. Not stored.
    void setFadedCaptionFromPalette(bool v)
    {
        fadedCaptionFromPalette_ = v;
        update();
    }
    bool Enabled() const { return enabledProperty_; }
    void setEnabledProperty(bool v) { setStored(enabledProperty_, v, QStringLiteral("Enabled")); }
    StdFont Font() const { return font_; }
    void setFont(const StdFont &v);
    QString Caption() const { return caption_; }
    void setCaption(const QString &v);
    int32_t Mode() const { return mode_; }
    void setMode(int32_t v) { setStored(mode_, v, QStringLiteral("Mode")); }
    uint32_t MouseOverForeColor() const { return mouseOverForeColor_; }
    void setMouseOverForeColor(uint32_t v);
    bool HighlighText() const { return highlighText_; }
    void setHighlighText(bool v) { setStored(highlighText_, v, QStringLiteral("HighlighText")); }
    QImage picture(Picture which) const { return holders_[which].picture; }
    void setPicture(Picture which, const QImage &picture);
    int32_t ButtonMode_Click() const { return 0; }
    int32_t ButtonMode_Switch() const { return 1; }
    // Read-only: says so in a message box and changes nothing.
    void setButtonMode_Click(int32_t);
    void setButtonMode_Switch(int32_t);
    bool Value() const { return value_; }
    void setValue(bool v);
    QString ToolTip() const { return toolTip_; }
    void setToolTip(const QString &v);
    int16_t FocusShape_BorderStyle() const { return focusBorderStyle_; }
    void setFocusShape_BorderStyle(int16_t v) { setShown(focusBorderStyle_, v, QStringLiteral("FocusShape_BorderStyle")); }
    uint32_t FocusShape_BorderColor() const { return focusBorderColor_; }
    void setFocusShape_BorderColor(uint32_t v) { setShown(focusBorderColor_, v, QStringLiteral("FocusShape_BorderColor")); }
    int16_t FocusShape_Shape() const { return focusShape_; }
    void setFocusShape_Shape(int16_t v) { setShown(focusShape_, v, QStringLiteral("FocusShape_Shape")); }
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t v) { setShown(backColor_, v, QStringLiteral("BackColor")); }
    int32_t Text_AddX() const { return textAddX_; }
    void setText_AddX(int32_t v);
    int32_t Text_AddY() const { return textAddY_; }
    void setText_AddY(int32_t v);
    int32_t Click_Text_AddX() const { return clickTextAddX_; }
    void setClick_Text_AddX(int32_t v);
    int32_t Click_Text_AddY() const { return clickTextAddY_; }
    void setClick_Text_AddY(int32_t v);
    int32_t Icon_AddX() const { return iconAddX_; }
    void setIcon_AddX(int32_t v);
    int32_t Icon_AddY() const { return iconAddY_; }
    void setIcon_AddY(int32_t v);
    QImage Icon() const { return icon_; }
    void setIcon(const QImage &v);

    // For tests: what is shown now.
    int lastState() const { return lastState_; }
    // The picture shown, or -1 when none is (no picture for this state and set).
    int shownPicture() const { return shownPicture_; }
    const PictureHolder &holder(Picture which) const { return holders_[which]; }
    QPoint captionPos() const { return captionPos_; }
    QSize captionSize() const;
    QPoint iconPos() const { return iconPos_; }
    bool focusFrameVisible() const { return focusFrameVisible_; }
    QTimer *hoverTimer() { return &mousePosTimer_; }
    QPushButton *focusButton() const { return focusButton_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowState(int state, bool keepLast);
    void FillMissingStatePictures();
    static bool HasPicture(const PictureHolder &holder) { return !holder.picture.isNull(); }
    void CentreCaption();
    void CentreIcon();
    void hoverTick();
    void clickStep();
    QFont captionFont() const;

    std::array<PictureHolder, 6> holders_{};
    QImage icon_;
    uint32_t foreColor_ = 0x80000012;
    uint32_t captionColor_ = 0x80000012;
    bool enabledProperty_ = false;
    bool fadedCaptionFromPalette_ = false;
    StdFont font_;
    QString caption_ = QStringLiteral("ButtonCaption");
    int32_t mode_ = 0;
    uint32_t mouseOverForeColor_ = 0;
    bool highlighText_ = false;
    bool value_ = false;
    QString toolTip_;
    int16_t focusBorderStyle_ = 3;
    uint32_t focusBorderColor_ = 0x800000;
    int16_t focusShape_ = 0;
    uint32_t backColor_ = 0x8000000F;
    int32_t textAddX_ = 0, textAddY_ = 0, clickTextAddX_ = 0, clickTextAddY_ = 0, iconAddX_ = 0, iconAddY_ = 0;

    QPoint captionHome_, captionPos_, iconHome_, iconPos_;
    QRect hoverRect_; // screen pixels, edges inclusive
    int lastState_ = MouseOverState;
    int shownPicture_ = -1;
    bool focusFrameVisible_ = false;
    QTimer mousePosTimer_;
    QPushButton *focusButton_ = nullptr;
};
