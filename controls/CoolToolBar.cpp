// Slots, stored properties, layout and drawing of the picture toolbar; hover, pressing and keyboard
// access are in CoolToolBar_Interaction.cpp.
#include "CoolToolBar.h"

#include "CDPI_Class.h"
#include "DisabledLook.h"
#include "ShapePainter.h"

#include "vb/ColorRef.h"
#include "vb/Rounding.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kOuterShadowBorder = 0xD0D0D0;
constexpr uint32_t kOuterShadowFill = 0xC0C0C0;

const QString kSlotKeys[7] = {QStringLiteral("ButtonsDataA"), QStringLiteral("ButtonsDataB"),
                              QStringLiteral("ButtonsDataC"), QStringLiteral("ButtonsDataD"),
                              QStringLiteral("ButtonsDataE"), QStringLiteral("ButtonsDataF"),
                              QStringLiteral("ButtonsDataG")};

QString slotKey(int letter, int index) { return kSlotKeys[letter] + QString::number(index); }
QString pictureKey(int index) { return QStringLiteral("zImg") + QString::number(index); }

bool fits16(int32_t v) { return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max(); }

// Red, green and blue of a plain COLORREF (low byte red).
void SplitRGB(uint32_t color, int &r, int &g, int &b)
{
    r = int(color & 0xFFu);
    g = int((color >> 8) & 0xFFu);
    b = int((color >> 16) & 0xFFu);
}

int floorPx(double v) { return static_cast<int>(std::floor(v)); }

} // namespace

CoolToolBar::CoolToolBar(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);

    // The elements placed at design time, back to front.
    ElementState &outer = create(Element::OverShapeShadow, 0);
    outer.shape = 4;
    outer.borderColor = kOuterShadowBorder;
    outer.filled = true;
    outer.fillColor = kOuterShadowFill;
    ElementState &inner = create(Element::OverShapeShadow2, 0);
    inner.shape = 4;
    inner.filled = true;
    inner.fillColor = 0xF0F0F0;
    inner.borderColor = 0xDCDCDC;
    ElementState &over = create(Element::OverShape, 0);
    over.shape = 4;
    over.borderColor = 0x80000008;
    over.fillColor = 0x80000005;
    create(Element::Shape1, 0).shape = 4;
    create(Element::Image1, 0);
    create(Element::Label1, 0);
    create(Element::DivLine1, 0).borderColor = 0x808080;
    create(Element::DivLine2, 0).borderColor = 0xFFFFFF;
    ElementState &selected = create(Element::SelectedShape, 0);
    selected.filled = true;
    selected.fillColor = 0x8080FF;
    selected.borderColor = 0xC0;
    ElementState &underline = create(Element::selShape, 0);
    underline.visible = true;
    underline.height = 1;
    underline.top = innerHeight() + 20;

    // Creation: every slot's frame, picture and caption (hidden), all slots enabled.
    for (int i = 0; i < kSlots; ++i) {
        create(Element::Shape1, i);
        create(Element::Image1, i);
        create(Element::Label1, i);
    }
    slotEnabled_.fill(true);
    hoverIndex_ = -1;
    Const_Max_Buttons = 16;

    auto *first = new QPushButton(this);
    first->setFocusPolicy(Qt::StrongFocus);
    first->setGeometry(0, innerHeight() + 20, kKeyboardButtonWidth, kKeyboardButtonHeight);
    first->hide();
    first->installEventFilter(this);
    keyboardButtons_.push_back(first);

    buttonAreaTimer_.setInterval(50);
    connect(&buttonAreaTimer_, &QTimer::timeout, this, &CoolToolBar::leaveCheck);
}

CoolToolBar::~CoolToolBar() = default;

// ---- elements ----

const CoolToolBar::ElementState *CoolToolBar::find(Element kind, int index) const
{
    const auto it = elements_.find({kind, index});
    return it == elements_.end() ? nullptr : &it->second;
}

CoolToolBar::ElementState &CoolToolBar::el(Element kind, int index) { return create(kind, index); }

CoolToolBar::ElementState &CoolToolBar::create(Element kind, int index)
{
    const Key key{kind, index};
    auto it = elements_.find(key);
    if (it != elements_.end())
        return it->second;
    // A new element copies element 0 of its kind, starts hidden and lies on top of all others.
    ElementState state;
    if (const ElementState *first = find(kind, 0))
        state = *first;
    state.exists = true;
    state.visible = false;
    zOrder_.push_back(key);
    return elements_.emplace(key, state).first->second;
}

void CoolToolBar::bringToFront(Element kind, int index)
{
    const Key key{kind, index};
    create(kind, index);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), key), zOrder_.end());
    zOrder_.push_back(key);
}

CoolToolBar::ElementState CoolToolBar::element(Element kind, int index) const
{
    const ElementState *state = find(kind, index);
    return state ? *state : ElementState();
}

std::vector<std::pair<CoolToolBar::Element, int>> CoolToolBar::stackingOrder() const
{
    std::vector<Key> visible;
    for (const Key &key : zOrder_)
        if (elements_.at(key).visible)
            visible.push_back(key);
    return visible;
}

std::optional<uint32_t> CoolToolBar::gradientLineColor(int y) const
{
    if (y < 0 || y >= int(gradientLines_.size()))
        return std::nullopt;
    return gradientLines_[size_t(y)];
}

std::vector<QPushButton *> CoolToolBar::keyboardButtons() const
{
    std::vector<QPushButton *> out;
    for (const QPointer<QPushButton> &button : keyboardButtons_)
        out.push_back(button.data());
    return out;
}

// ---- slots ----

void CoolToolBar::notifySlotKeys(int index)
{
    notify(slotKey(0, index)); // the first key is reported twice, as the container has always seen it
    for (int letter = 0; letter < 7; ++letter)
        notify(slotKey(letter, index));
}

QFont CoolToolBar::captionFont() const
{
    StdFont font;
    font.Name = QStringLiteral("Times New Roman");
    font.Size = 9.75;
    font.Bold = true;
    font.Weight = 700;
    return qtFontForStdFont(font, CDPI_Class::instance().GetDpiY());
}

QSizeF CoolToolBar::labelSize(const QString &text) const
{
    const QFontMetricsF metrics(captionFont());
    return QSizeF(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
}

bool CoolToolBar::AddButton(int32_t Index, int32_t wX, int32_t wY, int32_t wWidth, int32_t wHeight,
                            const QString &wCaption, int32_t wSpecial)
{
    if (!validSlot(Index) || !fits16(wX) || !fits16(wY) || !fits16(wWidth) || !fits16(wHeight) || !fits16(wSpecial))
        return false;
    notifySlotKeys(Index);
    Slot &slot = slots_[size_t(Index)];
    slot.Used = true;
    ElementState &frame = el(Element::Shape1, Index);
    frame.left = wX;
    frame.top = wY;
    frame.width = wWidth;
    frame.height = wHeight;
    slot.X = int16_t(wX);
    slot.Y = int16_t(wY);
    slot.Height = int16_t(wHeight);
    slot.Width = int16_t(wWidth);
    slot.Caption = wCaption;
    slot.Special = int16_t(wSpecial);
    el(Element::Image1, Index).text = wCaption;
    ElementState &label = el(Element::Label1, Index);
    label.text = wCaption;
    const QSizeF size = labelSize(wCaption);
    label.width = int32_t(size.width());
    label.height = int32_t(size.height());
    CentreSlotContent(Index);
    if (wSpecial == 1)
        label.visible = true;
    el(Element::Image1, Index).visible = true;
    frame.visible = true;
    bringToFront(Element::Shape1, Index);
    bringToFront(Element::Label1, Index);
    update();
    return true;
}

bool CoolToolBar::DeleteButton(int32_t Index)
{
    if (!validSlot(Index))
        return false;
    notifySlotKeys(Index);
    slots_[size_t(Index)].Used = false;
    ElementState &picture = el(Element::Image1, Index);
    picture.picture = QImage();
    picture.visible = false;
    el(Element::Label1, Index).visible = false;
    el(Element::Shape1, Index).visible = false;
    update();
    return true;
}

bool CoolToolBar::ButtonIsUsed(int32_t Index) const { return validSlot(Index) && slots_[size_t(Index)].Used; }

bool CoolToolBar::GetButtonData(int32_t Index, int32_t &wX, int32_t &wY, int32_t &wWidth, int32_t &wHeight,
                                QString &wCaption, int32_t &wSpecial) const
{
    if (!validSlot(Index))
        return false;
    const Slot &slot = slots_[size_t(Index)];
    wX = slot.X;
    wY = slot.Y;
    wWidth = slot.Width;
    wHeight = slot.Height;
    wCaption = slot.Caption;
    wSpecial = slot.Special;
    return true;
}

void CoolToolBar::CentreSlotContent(int index)
{
    const ElementState &frame = el(Element::Shape1, index);
    // The frame's half size is whole (remainder dropped); the element's half is exact, so a position
    // may end in .5.
    const int32_t halfWidth = static_cast<int32_t>(vb::RoundHalfEven(frame.width)) / 2;
    const int32_t halfHeight = static_cast<int32_t>(vb::RoundHalfEven(frame.height)) / 2;
    for (Element kind : {Element::Image1, Element::Label1}) {
        ElementState &content = el(kind, index);
        content.top = frame.top + halfHeight - content.height / 2.0;
        content.left = frame.left + halfWidth - content.width / 2.0;
    }
    update();
}

void CoolToolBar::ApplyDPISettings()
{
    const CDPI_Class &dpi = CDPI_Class::instance();
    if (dpi.GetDpiX() == 96 && dpi.GetDpiY() == 96)
        return;
    for (int i = 0; i < kSlots; ++i) {
        Slot &slot = slots_[size_t(i)];
        if (!slot.Used || slot.Width == 0 || slot.Height == 0)
            continue;
        slot.Width = int16_t(dpi.ScaleX(slot.Width));
        slot.X = int16_t(dpi.ScaleX(slot.X));
        slot.Height = int16_t(dpi.ScaleY(slot.Height));
        slot.Y = int16_t(dpi.ScaleY(slot.Y));
        AddButton(i, slot.X, slot.Y, slot.Width, slot.Height, slot.Caption, slot.Special);
        ElementState &picture = el(Element::Image1, i);
        picture.stretch = true;
        picture.width = dpi.ScaleX(picture.width);
        picture.height = dpi.ScaleY(picture.height);
        CentreSlotContent(i);
        picture.text = slot.Caption;
    }
    ShowRaisedShadows();
    update();
}

// ---- drawing state ----

void CoolToolBar::DrawGradient()
{
    const int n = innerHeight();
    if (n <= 0)
        return;
    int r1, g1, b1, r2, g2, b2;
    SplitRGB(backColor1_, r1, g1, b1);
    SplitRGB(backColor2_, r2, g2, b2);
    if (gradientLines_.size() < size_t(n) + 1)
        gradientLines_.resize(size_t(n) + 1, 0);
    gradientLines_[0] = vb::RGB(uint32_t(r1), uint32_t(g1), uint32_t(b1));
    // Single-precision steps and sums, each row rounded half to even.
    const float dr = float(double(r2 - r1) / n), dg = float(double(g2 - g1) / n), db = float(double(b2 - b1) / n);
    float r = float(r1), g = float(g1), b = float(b1);
    auto channel = [](float v) { return uint32_t(std::clamp(vb::RoundHalfEven(double(v)), 0.0, 255.0)); };
    for (int i = 1; i <= n; ++i) {
        r += dr;
        g += dg;
        b += db;
        gradientLines_[size_t(i)] = vb::RGB(channel(r), channel(g), channel(b));
    }
    update();
}

void CoolToolBar::ShowRaisedShadows()
{
    if (!highlightedStyle_)
        return;
    for (int i = 0; i < kSlots; ++i) {
        const Slot &slot = slots_[size_t(i)];
        if (!slot.Used || slot.Height == 0)
            continue;
        ElementState &outer = el(Element::OverShapeShadow, i);
        outer.left = slot.X + 2;
        outer.top = slot.Y + 2;
        outer.width = slot.Width;
        outer.height = slot.Height;
        ElementState &inner = el(Element::OverShapeShadow2, i);
        inner.left = slot.X + 2;
        inner.top = slot.Y + 2;
        inner.width = slot.Width - 2;
        inner.height = slot.Height - 2;
        bringToFront(Element::OverShapeShadow, i);
        bringToFront(Element::OverShapeShadow2, i);
        el(Element::OverShapeShadow, i).visible = true;
        el(Element::OverShapeShadow2, i).visible = true;
        bringToFront(Element::Image1, i);
        bringToFront(Element::Shape1, i);
    }
    update();
}

// ---- properties ----

void CoolToolBar::setBackColor(uint32_t v) { backColor_ = v; notify(QStringLiteral("BackColor")); }
void CoolToolBar::setForeColor(uint32_t v) { foreColor_ = v; notify(QStringLiteral("ForeColor")); }
void CoolToolBar::setEnabledProperty(bool v) { enabledProperty_ = v; notify(QStringLiteral("Enabled")); }
void CoolToolBar::setFont(const StdFont &v) { font_ = v; notify(QStringLiteral("Font")); }
void CoolToolBar::setBackStyle(int16_t v) { backStyle_ = v; notify(QStringLiteral("BackStyle")); }
void CoolToolBar::setBorderStyle(int16_t v) { borderStyle_ = v; notify(QStringLiteral("BorderStyle")); }

void CoolToolBar::setBackColor1(uint32_t v)
{
    backColor1_ = v;
    DrawGradient();
    notify(QStringLiteral("BackColor1"));
}

void CoolToolBar::setBackColor2(uint32_t v)
{
    backColor2_ = v;
    DrawGradient();
    notify(QStringLiteral("BackColor2"));
}

QImage CoolToolBar::zImg(int i) const
{
    const ElementState *picture = i >= 0 && i < kPictures ? find(Element::Image1, i) : nullptr;
    return picture ? picture->picture : QImage();
}

void CoolToolBar::setZImg(int i, const QImage &image)
{
    if (i < 0 || i >= kPictures)
        return;
    ElementState &picture = el(Element::Image1, i);
    picture.picture = image;
    // A picture element keeps its natural size until it is set to stretch.
    if (!picture.stretch) {
        picture.width = image.width();
        picture.height = image.height();
    }
    CentreSlotContent(i);
    notify(pictureKey(i));
}

void CoolToolBar::setButtonsBorder(uint32_t v)
{
    buttonsBorder_ = v;
    for (int i = 0; i < kSlots; ++i)
        el(Element::Shape1, i).borderColor = v;
    update();
    notify(QStringLiteral("ButtonsBorder"));
}

void CoolToolBar::setButtonsShape(int16_t v)
{
    buttonsShape_ = v;
    for (int i = 0; i < kSlots; ++i)
        el(Element::Shape1, i).shape = v;
    el(Element::OverShapeShadow, 0).shape = v;
    if (highlightedStyle_)
        for (int i = 1; i < kSlots; ++i)
            if (find(Element::OverShapeShadow, i))
                el(Element::OverShapeShadow, i).shape = v;
    update();
    notify(QStringLiteral("ButtonsShape"));
}

uint32_t CoolToolBar::MouseOver_BorderColor() const { return element(Element::OverShape).borderColor; }

void CoolToolBar::setMouseOver_BorderColor(uint32_t v)
{
    el(Element::OverShape).borderColor = v;
    update();
    notify(QStringLiteral("MouseOver_BorderColor"));
}

uint32_t CoolToolBar::MouseOver_BackColor() const { return element(Element::OverShape).fillColor; }

void CoolToolBar::setMouseOver_BackColor(uint32_t v)
{
    el(Element::OverShape).fillColor = v;
    update();
    notify(QStringLiteral("MouseOver_BackColor"));
}

uint32_t CoolToolBar::OverShapeShadowColor() const { return element(Element::OverShapeShadow2).fillColor; }

void CoolToolBar::setOverShapeShadowColor(uint32_t c)
{
    ElementState &inner = el(Element::OverShapeShadow2, 0);
    inner.fillColor = c;
    // The border is 20 darker in each channel; a channel below 20 stops at 0.
    int r, g, b;
    SplitRGB(c, r, g, b);
    inner.borderColor =
        vb::RGB(uint32_t(std::max(r - 20, 0)), uint32_t(std::max(g - 20, 0)), uint32_t(std::max(b - 20, 0)));
    if (highlightedStyle_)
        for (int i = 1; i < kSlots; ++i)
            if (find(Element::OverShapeShadow2, i)) {
                ElementState &other = el(Element::OverShapeShadow2, i);
                other.fillColor = inner.fillColor;
                other.borderColor = inner.borderColor;
            }
    update();
    notify(QStringLiteral("OverShapeShadowColor"));
}

void CoolToolBar::setUse2ImgsPerButton(bool v) { use2ImgsPerButton_ = v; notify(QStringLiteral("Use2ImgsPerButton")); }

void CoolToolBar::setDivLinePos(const QString &v)
{
    divLinePos_ = v;
    size_t k = 0;
    for (const QString &rawPart : v.split(QLatin1Char(';'))) {
        const QString part = rawPart.trimmed();
        bool ok = false;
        const double number = QLocale::c().toDouble(part, &ok);
        if (!ok || !std::isfinite(number) || std::fabs(number) > 2147483647.0)
            continue;
        const int32_t x = CDPI_Class::instance().ScaleX(static_cast<int32_t>(vb::RoundHalfEven(number)));
        ElementState &dark = el(Element::DivLine1, int(k));
        ElementState &light = el(Element::DivLine2, int(k));
        dark.left = x;
        light.left = x + 1;
        dark.top = light.top = 0;
        dark.width = light.width = 1;
        dark.height = light.height = innerHeight();
        bringToFront(Element::DivLine1, int(k));
        bringToFront(Element::DivLine2, int(k));
        el(Element::DivLine1, int(k)).visible = true;
        el(Element::DivLine2, int(k)).visible = true;
        ++k;
    }
    for (auto &[key, state] : elements_)
        if ((key.first == Element::DivLine1 || key.first == Element::DivLine2) && key.second >= int(k))
            state.visible = false;
    update();
}

uint32_t CoolToolBar::DivLineBackColor1() const { return element(Element::DivLine1).borderColor; }
uint32_t CoolToolBar::DivLineBackColor2() const { return element(Element::DivLine2).borderColor; }

void CoolToolBar::setDivLineBackColor1(uint32_t v)
{
    for (auto &[key, state] : elements_)
        if (key.first == Element::DivLine1)
            state.borderColor = v;
    update();
}

void CoolToolBar::setDivLineBackColor2(uint32_t v)
{
    for (auto &[key, state] : elements_)
        if (key.first == Element::DivLine2)
            state.borderColor = v;
    update();
}

void CoolToolBar::setKeyboardSupport(bool v) { keyboardSupport_ = v; notify(QStringLiteral("KeyboardSupport")); }

void CoolToolBar::setButtonSelected_LineColor(uint32_t v)
{
    buttonSelectedLineColor_ = v;
    notify(QStringLiteral("ButtonSelected_LineColor"));
}

// ---- the container's notices ----

void CoolToolBar::InitProperties(const StdFont &ambientFont)
{
    backColor_ = 0;
    foreColor_ = 0;
    enabledProperty_ = false;
    font_ = ambientFont;
    backStyle_ = 0;
    borderStyle_ = 0;
    backColor1_ = 0xFFFFFF;
    backColor2_ = 0xE0E0E0;
    buttonsBorder_ = 0;
    buttonsShape_ = 4;
    highlightedStyle_ = false;
    use2ImgsPerButton_ = false;
    keyboardSupport_ = false;
    divLinePos_.clear();
    update();
}

void CoolToolBar::ReadProperties(const PropertyBag &bag, const StdFont &ambientFont)
{
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0);
    foreColor_ = bag.readColor(QStringLiteral("ForeColor"), 0);
    enabledProperty_ = bag.readBool(QStringLiteral("Enabled"), false);
    font_ = bag.readFont(QStringLiteral("Font"), ambientFont);
    backStyle_ = bag.readInteger(QStringLiteral("BackStyle"), 0);
    borderStyle_ = bag.readInteger(QStringLiteral("BorderStyle"), 0);

    backColor1_ = bag.readColor(QStringLiteral("BackColor1"), 0xFFFFFF);
    backColor2_ = bag.readColor(QStringLiteral("BackColor2"), 0xE0E0E0);
    highlightedStyle_ = bag.readBool(QStringLiteral("HighlightedStyle"), false);
    DrawGradient();

    keyboardSupport_ = bag.readBool(QStringLiteral("KeyboardSupport"), false);
    buttonSelectedLineColor_ = bag.readColor(QStringLiteral("ButtonSelected_LineColor"), 0);
    el(Element::selShape).borderColor = buttonSelectedLineColor_;

    setDivLinePos(bag.readString(QStringLiteral("DivLinePos"), QString()));
    setDivLineBackColor2(bag.readColor(QStringLiteral("DivLineBackColor2"), 0));
    setDivLineBackColor1(bag.readColor(QStringLiteral("DivLineBackColor1"), 0));

    for (int i = 0; i < kSlots; ++i) {
        Slot &slot = slots_[size_t(i)];
        slot.X = bag.readInteger(slotKey(0, i), 0);
        slot.Y = bag.readInteger(slotKey(1, i), 0);
        slot.Width = bag.readInteger(slotKey(2, i), 0);
        slot.Height = bag.readInteger(slotKey(3, i), 0);
        slot.Caption = bag.readString(slotKey(4, i), QStringLiteral("0"));
        slot.Used = bag.readBool(slotKey(5, i), false);
        slot.Special = bag.readInteger(slotKey(6, i), 0);
    }
    for (int i = 0; i < kSlots; ++i) {
        const Slot slot = slots_[size_t(i)];
        if (slot.Used && slot.Width != 0 && slot.Height != 0) {
            AddButton(i, slot.X, slot.Y, slot.Width, slot.Height, slot.Caption, slot.Special);
            el(Element::Image1, i).text = slot.Caption;
        }
    }
    for (int i = 0; i < kPictures; ++i)
        setZImg(i, bag.readPicture(pictureKey(i)));

    buttonsBorder_ = bag.readColor(QStringLiteral("ButtonsBorder"), 0);
    buttonsShape_ = bag.readInteger(QStringLiteral("ButtonsShape"), 4);
    el(Element::OverShape).shape = buttonsShape_;
    el(Element::OverShapeShadow, 0).shape = buttonsShape_;
    for (int i = 0; i < kSlots; ++i) {
        el(Element::Shape1, i).borderColor = buttonsBorder_;
        el(Element::Shape1, i).shape = buttonsShape_;
    }
    ElementState &over = el(Element::OverShape);
    over.borderColor = bag.readColor(QStringLiteral("MouseOver_BorderColor"), 0x80000008);
    over.fillColor = bag.readColor(QStringLiteral("MouseOver_BackColor"), 0x80000005);

    use2ImgsPerButton_ = bag.readBool(QStringLiteral("Use2ImgsPerButton"), false);
    setOverShapeShadowColor(bag.readColor(QStringLiteral("OverShapeShadowColor"), 0xF0F0F0));

    for (int i = 1; i < kSlots; ++i) {
        create(Element::OverShapeShadow, i);
        create(Element::OverShapeShadow2, i);
    }
    ShowRaisedShadows();
    BuildKeyboardButtons();
    update();
}

void CoolToolBar::WriteProperties(PropertyBag &bag) const
{
    bag.writeColor(QStringLiteral("BackColor"), backColor_, 0);
    bag.writeColor(QStringLiteral("ForeColor"), foreColor_, 0);
    bag.writeBool(QStringLiteral("Enabled"), enabledProperty_, false);
    bag.writeFont(QStringLiteral("Font"), font_, StdFont());
    bag.writeLong(QStringLiteral("BackStyle"), backStyle_, 0);
    bag.writeLong(QStringLiteral("BorderStyle"), borderStyle_, 0);
    bag.writeColor(QStringLiteral("BackColor1"), backColor1_, 0xFFFFFF);
    bag.writeColor(QStringLiteral("BackColor2"), backColor2_, 0xE0E0E0);
    bag.writeBool(QStringLiteral("HighlightedStyle"), highlightedStyle_, false);
    for (int i = 0; i < kSlots; ++i) {
        const Slot &slot = slots_[size_t(i)];
        bag.writeAlways(slotKey(0, i), int(slot.X));
        bag.writeAlways(slotKey(1, i), int(slot.Y));
        bag.writeAlways(slotKey(2, i), int(slot.Width));
        bag.writeAlways(slotKey(3, i), int(slot.Height));
        bag.writeAlways(slotKey(4, i), slot.Caption);
        bag.writeAlways(slotKey(5, i), slot.Used);
        bag.writeAlways(slotKey(6, i), int(slot.Special));
    }
    for (int i = 0; i < kPictures; ++i)
        bag.writePicture(pictureKey(i), zImg(i));
    bag.writeColor(QStringLiteral("ButtonsBorder"), buttonsBorder_, 0);
    bag.writeLong(QStringLiteral("ButtonsShape"), buttonsShape_, 4);
    bag.writeColor(QStringLiteral("MouseOver_BorderColor"), MouseOver_BorderColor(), 0x80000008);
    bag.writeColor(QStringLiteral("MouseOver_BackColor"), MouseOver_BackColor(), 0x80000005);
    bag.writeColor(QStringLiteral("OverShapeShadowColor"), OverShapeShadowColor(), 0xF0F0F0);
    bag.writeBool(QStringLiteral("Use2ImgsPerButton"), use2ImgsPerButton_, false);
    bag.writeString(QStringLiteral("DivLinePos"), divLinePos_, QString());
    bag.writeColor(QStringLiteral("DivLineBackColor1"), DivLineBackColor1(), 0);
    bag.writeColor(QStringLiteral("DivLineBackColor2"), DivLineBackColor2(), 0);
    bag.writeBool(QStringLiteral("KeyboardSupport"), keyboardSupport_, false);
    bag.writeColor(QStringLiteral("ButtonSelected_LineColor"), buttonSelectedLineColor_, 0);
}

// ---- Qt events ----

void CoolToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    DrawGradient();
    for (const QPointer<QPushButton> &button : keyboardButtons_)
        if (button) {
            button->move(button->x(), innerHeight() + 20);
            button->raise();
        }
    if (!keyboardSupport_)
        hideUnderlineOutOfSight();
}

bool CoolToolBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The topmost visible picture under the pointer carries the slot's caption as its tooltip.
        for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
            const ElementState &state = elements_.at(*it);
            if (it->first != Element::Image1 || !state.visible || state.text.isEmpty())
                continue;
            const QRect area(floorPx(state.left), floorPx(state.top), state.width, state.height);
            if (area.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), state.text, this, area);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CoolToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Rows no gradient line has reached show the button face.
    painter.fillRect(rect(), QColor::fromRgb(vb::ColorRefToArgb(0x8000000F)));
    const int rows = std::min<int>(height(), int(gradientLines_.size()));
    for (int y = 0; y < rows; ++y)
        painter.fillRect(QRect(0, y, width(), 1), QColor::fromRgb(vb::ColorRefToArgb(gradientLines_[size_t(y)])));

    // Disabled (the window it is on is): the gradient stays, the elements show faded over it.
    const bool enabled = isEnabled();
    if (!enabled)
        painter.setOpacity(disabledlook::Opacity);
    const QFont caption = captionFont();
    for (const Key &key : zOrder_) {
        const ElementState &e = elements_.at(key);
        if (!e.visible)
            continue;
        const QRect area(floorPx(e.left), floorPx(e.top), e.width, e.height);
        switch (key.first) {
        case Element::Shape1:
            paintShape(painter, area, {e.shape, 1, e.borderColor, std::nullopt});
            break;
        case Element::OverShape:
        case Element::OverShapeShadow:
        case Element::SelectedShape:
            paintShape(painter, area,
                       {e.shape, 1, e.borderColor, e.filled ? std::optional(e.fillColor) : std::nullopt});
            break;
        case Element::OverShapeShadow2:
            paintShape(painter, area, {4, 1, e.borderColor, e.fillColor});
            break;
        case Element::selShape:
            if (e.width > 0)
                painter.fillRect(QRect(area.left(), area.top(), e.width, 1),
                                 QColor::fromRgb(vb::ColorRefToArgb(e.borderColor)));
            break;
        case Element::DivLine1:
        case Element::DivLine2:
            painter.fillRect(QRect(area.left(), 0, 1, e.height), QColor::fromRgb(vb::ColorRefToArgb(e.borderColor)));
            break;
        case Element::Image1:
            if (!e.picture.isNull()) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform, e.stretch);
                if (e.stretch)
                    painter.drawImage(area, e.picture);
                else
                    painter.drawImage(area.topLeft(), e.picture);
            }
            break;
        case Element::Label1:
            painter.setFont(caption);
            painter.setPen(enabled ? QColor::fromRgb(vb::ColorRefToArgb(0x80000012)) : QColor(disabledlook::Caption));
            painter.setOpacity(1.0);
            painter.drawText(QRect(area.left(), area.top(), e.width + 2, e.height), Qt::AlignLeft | Qt::AlignTop,
                             e.text);
            if (!enabled)
                painter.setOpacity(disabledlook::Opacity);
            break;
        }
    }
}

void CoolToolBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}
