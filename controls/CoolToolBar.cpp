// Slots, layout and drawing of the picture toolbar; the stored properties are in
// CoolToolBar_Properties.cpp, hover, pressing and keyboard access in CoolToolBar_Interaction.cpp.
#include "CoolToolBar.h"

#include "CDPI_Class.h"
#include "DisabledLook.h"
#include "ShapePainter.h"

#include "vb/ColorRef.h"
#include "vb/Rounding.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kOuterShadowBorder = 0xD0D0D0;
constexpr uint32_t kOuterShadowFill = 0xC0C0C0;

// Slots store their numbers as int16_t; this test keeps AddButton's casts from changing a value.
bool fits16(int32_t v) { return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max(); }

// Floor, not a plain cast, keeps rounding downward left of zero: -0.5 becomes -1, where a cast
// would give 0.
int floorPx(double v) { return static_cast<int>(std::floor(v)); }

} // namespace

// Example: 0x8080FF gives red 255, green 128, blue 128. The top byte is dropped, so a system
// colour index must be resolved before it comes here.
void CoolToolBar::SplitRGB(uint32_t color, int &r, int &g, int &b)
{
    r = int(color & 0xFFu);
    g = int((color >> 8) & 0xFFu);
    b = int((color >> 16) & 0xFFu);
}

CoolToolBar::CoolToolBar(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a mouse button is down, and hovering could
    // not be followed.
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
    // Visible from the start, but its width is still 0 and paintEvent draws this mark only when
    // the width is above 0.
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

    // Child buttons must be shown to take focus, so they sit 20 pixels below the bottom edge,
    // where the widget clips them from view.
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
    // Returns null for a missing element rather than creating it, so const callers can ask without
    // changing the stack.
    const auto it = elements_.find({kind, index});
    return it == elements_.end() ? nullptr : &it->second;
}

// Creates the element on first use, so even a read through el can add a hidden entry to the
// stacking order.
CoolToolBar::ElementState &CoolToolBar::el(Element kind, int index) { return create(kind, index); }

// Keeps elements_ and zOrder_ in step: each key is in the map and exactly once in the order. The
// drawing and tooltip loops rely on this when they call elements_.at without a check. For an
// existing key nothing changes, neither its state nor its place.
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

// The key is removed before it is added again, so it never appears twice and is never painted
// twice. Visibility is left alone; a hidden element can be raised.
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

// Fills a slot or overwrites one in use. All checks run before the first change, so a refused call
// leaves no trace. The numbers go both into the slot, which GetButtonData reads, and into the
// frame element, which is painted; change them together.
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
    // This text is never painted; the tooltip code reads it from the picture element.
    el(Element::Image1, Index).text = wCaption;
    ElementState &label = el(Element::Label1, Index);
    label.text = wCaption;
    const QSizeF size = labelSize(wCaption);
    label.width = int32_t(size.width());
    label.height = int32_t(size.height());
    // Needs the new frame and label sizes, so it must follow the assignments above.
    CentreSlotContent(Index);
    if (wSpecial == 1)
        label.visible = true;
    el(Element::Image1, Index).visible = true;
    frame.visible = true;
    // Raising the frame and then the caption puts both above the picture and above other slots'
    // elements.
    bringToFront(Element::Shape1, Index);
    bringToFront(Element::Label1, Index);
    update();
    return true;
}

// Drops the picture and hides the slot's elements, but position, size and caption stay stored.
// Deleting an unused slot also succeeds.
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
    // Succeeds for an unused slot too, giving its stored values; ask ButtonIsUsed to tell the two
    // apart. On false the caller's variables are untouched.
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

// Must run after any change to the size of the frame, picture or label. Example: a frame at 10, 25
// wide, has half size 12; a label 21 wide lands at 10 + 12 - 10.5 = 11.5 and is painted at 11.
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

// Scales the stored slot values in place, so every further call scales them again. At 96 DPI
// nothing happens at all, and unused or zero-sized slots are skipped.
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
        // Without stretch the picture would be painted at its own pixel size and ignore the scaled
        // width and height.
        picture.stretch = true;
        picture.width = dpi.ScaleX(picture.width);
        picture.height = dpi.ScaleY(picture.height);
        // AddButton centred the picture at its old size, so it must be centred again after
        // scaling.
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
    // The list only grows. After shrinking, rows beyond the new height keep their old colours, and
    // paintEvent stops at the widget's height.
    if (gradientLines_.size() < size_t(n) + 1)
        gradientLines_.resize(size_t(n) + 1, 0);
    gradientLines_[0] = vb::RGB(uint32_t(r1), uint32_t(g1), uint32_t(b1));
    // Single-precision steps and sums, each row rounded half to even.
    const float dr = float(double(r2 - r1) / n), dg = float(double(g2 - g1) / n), db = float(double(b2 - b1) / n);
    float r = float(r1), g = float(g1), b = float(b1);
    // Repeated float sums can drift slightly past 0 or 255; the clamp keeps a channel from
    // spilling into its neighbour or going negative before the unsigned cast.
    auto channel = [](float v) { return uint32_t(std::clamp(vb::RoundHalfEven(double(v)), 0.0, 255.0)); };
    for (int i = 1; i <= n; ++i) {
        r += dr;
        g += dg;
        b += db;
        gradientLines_[size_t(i)] = vb::RGB(channel(r), channel(g), channel(b));
    }
    update();
}

// Gives each used slot two shadow frames, both moved by (2, 2), the inner one 2 pixels smaller
// each way. A slot at (10, 2) of 20 by 20 gets both at (12, 4), sized 20 and 18. Does nothing
// unless the highlighted style is on.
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
        // The order of these raises matters: outer shadow, inner shadow, picture, frame. The
        // shadows are filled and would cover the picture if raised after it.
        bringToFront(Element::OverShapeShadow, i);
        bringToFront(Element::OverShapeShadow2, i);
        el(Element::OverShapeShadow, i).visible = true;
        el(Element::OverShapeShadow2, i).visible = true;
        bringToFront(Element::Image1, i);
        bringToFront(Element::Shape1, i);
    }
    update();
}

// ---- Qt events ----

void CoolToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The gradient's steps depend on the height, so the rows are computed anew at each resize.
    DrawGradient();
    for (const QPointer<QPushButton> &button : keyboardButtons_)
        if (button) {
            // The buttons must follow the bottom edge, or a taller toolbar would bring them into
            // view.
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
        // An ignored tooltip event is offered to the parent widget, which may show its own;
        // returning true skips QWidget's default handling.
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
            // Frames are drawn without a fill because they lie above the picture and would hide
            // it.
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
            // Dividers start at row 0 whatever their top says; only left and height place them.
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
            // The disabled caption has its own colour, so it is drawn at full opacity; the fade is
            // restored afterwards for the elements still to come.
            painter.setOpacity(1.0);
            painter.drawText(QRect(area.left(), area.top(), e.width + 2, e.height), Qt::AlignLeft | Qt::AlignTop,
                             e.text);
            if (!enabled)
                painter.setOpacity(disabledlook::Opacity);
            break;
        }
    }
}
