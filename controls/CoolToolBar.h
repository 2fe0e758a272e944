// The picture toolbar: 17 button slots (0..16) placed freely in pixels over a vertical colour gradient,
// each with a frame, a picture and an optional caption, crossed by optional divider pairs; a hover frame
// with shadows follows the pointer, a press shifts the slot's content by (2, 2) and a release within the
// slot (or up to 2 px beyond its right and bottom edges) raises ButtonClicked. Keyboard access goes
// through one hidden push button per shown slot, below the visible area, with a focus underline under
// the slot and Space to click.
//
// The control is a stack of simple elements (frames, shadows, pictures, captions, lines, marks), each
// with a position, size, colours, visibility and a place in the stacking order; it paints them itself in
// that order in one paintEvent. An element's position may end in .5 (centring halves an odd size): it is
// drawn at the whole pixel below (floor). Sizes follow the screen DPI through CDPI_Class.
// UI thread only.
#pragma once

#include "PropertyBag.h"
#include "StdFont.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class CTB_PropPage;
class QPushButton;

class CoolToolBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlots = 17;
    static constexpr int kPictures = 16;

    // The element kinds, by the names the control gives them.
    enum class Element { Shape1, Image1, Label1, OverShape, OverShapeShadow, OverShapeShadow2, DivLine1, DivLine2,
                         SelectedShape, selShape };

    // What is known of one element (tests and the property page read it).
    struct ElementState {
        bool exists = false;
        bool visible = false;
        double left = 0, top = 0;
        int32_t width = 0, height = 0;
        int32_t shape = 0;
        uint32_t borderColor = 0;
        bool filled = false;     // solid fill style
        uint32_t fillColor = 0;
        QImage picture;
        bool stretch = false;
        QString text;            // caption label text, or the picture's tooltip
    };

    explicit CoolToolBar(QWidget *parent = nullptr);
    ~CoolToolBar() override;

    // The highest slot index (16): slots 0..Const_Max_Buttons exist.
    int32_t Const_Max_Buttons = 16;
    // The mouse button of the last mouse click: 1 left, 2 right, 4 middle.
    int32_t ButtonClicked_MouseButton = 0;

    // Slots. A slot index outside 0..16, or an AddButton number outside 16 bits, is refused (false) and
    // changes nothing.
    bool AddButton(int32_t Index, int32_t wX, int32_t wY, int32_t wWidth, int32_t wHeight, const QString &wCaption,
                   int32_t wSpecial);
    bool DeleteButton(int32_t Index);
    bool ButtonIsUsed(int32_t Index) const;
    bool GetButtonData(int32_t Index, int32_t &wX, int32_t &wY, int32_t &wWidth, int32_t &wHeight, QString &wCaption,
                       int32_t &wSpecial) const;
    void ApplyDPISettings();
    void Test_ButtonProperties(int32_t) {}
    // The developer's "Buttons" page on this toolbar (also Ctrl+Shift+double-click when the program
    // folder holds debug.txt); returns the page, shown and showing slot 0.
    CTB_PropPage *showPropertyPage();
    void Refresh() {}

    // The container's notices: a newly placed control, and reading and writing the stored properties.
    void InitProperties(const StdFont &ambientFont = StdFont());
    void ReadProperties(const PropertyBag &bag, const StdFont &ambientFont = StdFont());
    void WriteProperties(PropertyBag &bag) const;

    // Properties (bag key = the name).
    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t v);
    uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(uint32_t v);
    // Stored only: it enables or disables nothing (QWidget's own enabled state is left alone).
    bool Enabled() const { return enabledProperty_; }
    void setEnabledProperty(bool v);
    StdFont Font() const { return font_; }
    void setFont(const StdFont &v);
    int16_t BackStyle() const { return backStyle_; }
    void setBackStyle(int16_t v);
    int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t v);
    uint32_t BackColor1() const { return backColor1_; }
    void setBackColor1(uint32_t v);
    uint32_t BackColor2() const { return backColor2_; }
    void setBackColor2(uint32_t v);
    bool HighlightedStyle() const { return highlightedStyle_; }
    void setHighlightedStyle(bool v) { highlightedStyle_ = v; }
    QImage zImg(int i) const;
    void setZImg(int i, const QImage &picture);
    uint32_t ButtonsBorder() const { return buttonsBorder_; }
    void setButtonsBorder(uint32_t v);
    int16_t ButtonsShape() const { return buttonsShape_; }
    void setButtonsShape(int16_t v);
    uint32_t MouseOver_BorderColor() const;
    void setMouseOver_BorderColor(uint32_t v);
    uint32_t MouseOver_BackColor() const;
    void setMouseOver_BackColor(uint32_t v);
    uint32_t OverShapeShadowColor() const;
    void setOverShapeShadowColor(uint32_t c);
    bool Use2ImgsPerButton() const { return use2ImgsPerButton_; }
    void setUse2ImgsPerButton(bool v);
    QString DivLinePos() const { return divLinePos_; }
    void setDivLinePos(const QString &v);
    uint32_t DivLineBackColor1() const;
    void setDivLineBackColor1(uint32_t v);
    uint32_t DivLineBackColor2() const;
    void setDivLineBackColor2(uint32_t v);
    bool KeyboardSupport() const { return keyboardSupport_; }
    void setKeyboardSupport(bool v);
    uint32_t ButtonSelected_LineColor() const { return buttonSelectedLineColor_; }
    void setButtonSelected_LineColor(uint32_t v);

    // Interaction.
    bool ButtonEnabled(int32_t Index) const;
    bool setButtonEnabled(int32_t Index, bool v);
    bool ShowSelectedShape(int32_t Index, uint32_t BColor, uint32_t FColor);

    // For tests and the property page.
    ElementState element(Element kind, int index = 0) const;
    // Visible elements back to front (the gradient lines, always at the back, are not listed).
    std::vector<std::pair<Element, int>> stackingOrder() const;
    int32_t hoverIndex() const { return hoverIndex_; }
    bool mousePressed() const { return mousePressed_; }
    QTimer *leaveTimer() { return &buttonAreaTimer_; }
    // The keyboard buttons built so far (hidden ones included).
    std::vector<QPushButton *> keyboardButtons() const;
    // The colour of gradient row y, or none when no line was ever drawn there.
    std::optional<uint32_t> gradientLineColor(int y) const;

signals:
    void ButtonClicked(int Index);
    // The stored value of a property changed (its bag key).
    void PropertyChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot {
        bool Used = false;
        int16_t X = 0, Y = 0, Width = 0, Height = 0;
        QString Caption;
        int16_t Special = 0;
    };
    using Key = std::pair<Element, int>;
    static constexpr int kKeyboardButtonWidth = 75;
    static constexpr int kKeyboardButtonHeight = 23;

    static bool validSlot(int32_t index) { return index >= 0 && index < kSlots; }
    // Red, green and blue of a plain COLORREF (low byte red).
    static void SplitRGB(uint32_t color, int &r, int &g, int &b);
    ElementState &el(Element kind, int index = 0);
    const ElementState *find(Element kind, int index) const;
    ElementState &create(Element kind, int index);
    void bringToFront(Element kind, int index);
    void notify(const QString &key) { emit PropertyChanged(key); }
    void notifySlotKeys(int index);

    void CentreSlotContent(int index);
    void DrawGradient();
    void ShowRaisedShadows();
    void BuildKeyboardButtons();
    void TrackMouseOver(int x, int y);
    void clearHover();
    void leaveCheck();
    void FocusKeyboardButton(int slot);
    void placeUnderline(int slot);
    void hideUnderlineOutOfSight();
    QSizeF labelSize(const QString &text) const;
    QFont captionFont() const;
    int innerHeight() const { return height(); }
    bool slotClickable(int index) const;
    void moveSlotContent(int index, double dx, double dy, bool withFrame);
    void onKeyboardFocus(QPushButton *button);
    void onSpace(QPushButton *button, bool down);

    std::array<Slot, kSlots> slots_{};
    std::array<bool, kSlots> slotEnabled_{};
    std::map<Key, ElementState> elements_;
    std::vector<Key> zOrder_;
    std::vector<uint32_t> gradientLines_;
    std::vector<int32_t> dividerX_;
    std::vector<int32_t> dividerHeight_;
    std::vector<QPointer<QPushButton>> keyboardButtons_;
    QImage tmpImg_;

    uint32_t backColor_ = 0, foreColor_ = 0;
    bool enabledProperty_ = false;
    StdFont font_;
    int16_t backStyle_ = 0, borderStyle_ = 0;
    uint32_t backColor1_ = 0xFFFFFF, backColor2_ = 0xE0E0E0;
    bool highlightedStyle_ = false;
    uint32_t buttonsBorder_ = 0;
    int16_t buttonsShape_ = 4;
    bool use2ImgsPerButton_ = false;
    QString divLinePos_;
    bool keyboardSupport_ = false;
    uint32_t buttonSelectedLineColor_ = 0;

    int32_t hoverIndex_ = -1;
    QRect hoverRect_;  // screen pixels; left, top, right, bottom all inclusive
    bool mousePressed_ = false;
    bool keyPressed_ = false;
    uint32_t savedShadowColor_ = 0;
    QTimer buttonAreaTimer_;
};
