// The picture toolbar's stored properties: each property's setter, and the container's notices that
// set them all (InitProperties), read them from the form (ReadProperties) and write them back
// (WriteProperties), with the keys each slot and picture is stored under.
#include "CoolToolBar.h"

#include "CDPI_Class.h"

#include "vb/ColorRef.h"
#include "vb/Rounding.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The position in this array is the `letter` argument of slotKey: 0 X, 1 Y, 2 Width, 3 Height, 4
// Caption, 5 Used, 6 Special. Reading and writing both go through it, and writeToolbarSlot spells
// out the same names, so a changed order would misread stored designs.
const QString kSlotKeys[7] = {QStringLiteral("ButtonsDataA"), QStringLiteral("ButtonsDataB"),
                              QStringLiteral("ButtonsDataC"), QStringLiteral("ButtonsDataD"),
                              QStringLiteral("ButtonsDataE"), QStringLiteral("ButtonsDataF"),
                              QStringLiteral("ButtonsDataG")};

// For example, letter 2 and index 5 give "ButtonsDataC5". The letter is not checked and must be 0
// to 6.
QString slotKey(int letter, int index) { return kSlotKeys[letter] + QString::number(index); }
QString pictureKey(int index) { return QStringLiteral("zImg") + QString::number(index); }

} // namespace

void CoolToolBar::notifySlotKeys(int index)
{
    notify(slotKey(0, index)); // the first key is reported twice, as the container has always seen it
    for (int letter = 0; letter < 7; ++letter)
        notify(slotKey(letter, index));
}

// ---- properties ----

void CoolToolBar::setBackColor(uint32_t v) { backColor_ = v; notify(QStringLiteral("BackColor")); }
void CoolToolBar::setForeColor(uint32_t v) { foreColor_ = v; notify(QStringLiteral("ForeColor")); }
// Stored and reported only. Whether a slot takes a click depends on its own slotEnabled_ entry,
// not on this value.
void CoolToolBar::setEnabledProperty(bool v) { enabledProperty_ = v; notify(QStringLiteral("Enabled")); }
void CoolToolBar::setFont(const StdFont &v) { font_ = v; notify(QStringLiteral("Font")); }
void CoolToolBar::setBackStyle(int16_t v) { backStyle_ = v; notify(QStringLiteral("BackStyle")); }
void CoolToolBar::setBorderStyle(int16_t v) { borderStyle_ = v; notify(QStringLiteral("BorderStyle")); }

void CoolToolBar::setBackColor1(uint32_t v)
{
    // The new colour must be in place before DrawGradient runs. Setting both ends through the
    // setters draws twice, which is why ReadProperties fills the fields itself and draws once.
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
    // A bad index and a picture element that does not exist both end as an empty image, so
    // WriteProperties can ask for every number without checking.
    const ElementState *picture = i >= 0 && i < kPictures ? find(Element::Image1, i) : nullptr;
    return picture ? picture->picture : QImage();
}

void CoolToolBar::setZImg(int i, const QImage &image)
{
    // A bad index is dropped silently, and no change is reported either.
    if (i < 0 || i >= kPictures)
        return;
    ElementState &picture = el(Element::Image1, i);
    picture.picture = image;
    // A picture element keeps its natural size until it is set to stretch.
    if (!picture.stretch) {
        picture.width = image.width();
        picture.height = image.height();
    }
    // Comes after the size change, so that the picture is centred in its slot at its new size.
    CentreSlotContent(i);
    notify(pictureKey(i));
}

void CoolToolBar::setButtonsBorder(uint32_t v)
{
    buttonsBorder_ = v;
    // Unused slots get the colour as well, so the frames stay uniform whichever slots are in use.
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
    // The further shadows belong to the highlighted style. Asking find first limits the change to
    // those that already exist.
    if (highlightedStyle_)
        for (int i = 1; i < kSlots; ++i)
            if (find(Element::OverShapeShadow, i))
                el(Element::OverShapeShadow, i).shape = v;
    update();
    notify(QStringLiteral("ButtonsShape"));
}

// The hover shape itself holds this colour; there is no separate field. WriteProperties stores
// what this getter returns, so a direct change to the element would be stored too.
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
    // Element 0 is the one the getter reads; the others are copies of it.
    ElementState &inner = el(Element::OverShapeShadow2, 0);
    inner.fillColor = c;
    // The border is 20 darker in each channel; a channel below 20 stops at 0.
    int r, g, b;
    // 0xEAE2E0 gives a border of 0xD6CECC. A channel of 10 would come to -10 and is held at 0,
    // because the cast to unsigned would turn it into a huge number.
    SplitRGB(c, r, g, b);
    inner.borderColor =
        vb::RGB(uint32_t(std::max(r - 20, 0)), uint32_t(std::max(g - 20, 0)), uint32_t(std::max(b - 20, 0)));
    // In the highlighted style the slots have raised shadows of their own, which must match
    // element 0.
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
        // The C locale keeps the decimal sign a point whatever the user's regional settings, so a
        // stored design reads the same everywhere.
        const double number = QLocale::c().toDouble(part, &ok);
        // Infinity, NaN and values beyond 32 bits are refused here because the cast below would be
        // undefined for them.
        if (!ok || !std::isfinite(number) || std::fabs(number) > 2147483647.0)
            continue;
        // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. Rounding comes first, and the
        // whole number is then scaled for the display.
        const int32_t x = CDPI_Class::instance().ScaleX(static_cast<int32_t>(vb::RoundHalfEven(number)));
        ElementState &dark = el(Element::DivLine1, int(k));
        ElementState &light = el(Element::DivLine2, int(k));
        // A divider is two 1 px lines side by side, the second directly to the right of the first.
        dark.left = x;
        light.left = x + 1;
        dark.top = light.top = 0;
        dark.width = light.width = 1;
        // The height is the toolbar's inner height at the time of this call.
        dark.height = light.height = innerHeight();
        bringToFront(Element::DivLine1, int(k));
        bringToFront(Element::DivLine2, int(k));
        el(Element::DivLine1, int(k)).visible = true;
        el(Element::DivLine2, int(k)).visible = true;
        ++k;
    }
    // Lines left over from a longer list are hidden, not removed. Going from four positions to two
    // hides numbers 2 and 3, and a later longer list shows them again.
    for (auto &[key, state] : elements_)
        if ((key.first == Element::DivLine1 || key.first == Element::DivLine2) && key.second >= int(k))
            state.visible = false;
    update();
}

uint32_t CoolToolBar::DivLineBackColor1() const { return element(Element::DivLine1).borderColor; }
uint32_t CoolToolBar::DivLineBackColor2() const { return element(Element::DivLine2).borderColor; }

void CoolToolBar::setDivLineBackColor1(uint32_t v)
{
    // Hidden lines are coloured too, so they have the right colour when setDivLinePos brings them
    // back.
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
    // These values are also the fallbacks in ReadProperties and the defaults passed in
    // WriteProperties. A default has to be changed in all three places, or a property left out of
    // the form would come back different. Slots and pictures are not touched here.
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
    // Most values go straight into their fields, so loading does not report them as changes. The
    // setters are used where more work hangs on the value, such as dividers, pictures and the
    // shadow colour.
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0);
    foreColor_ = bag.readColor(QStringLiteral("ForeColor"), 0);
    enabledProperty_ = bag.readBool(QStringLiteral("Enabled"), false);
    font_ = bag.readFont(QStringLiteral("Font"), ambientFont);
    backStyle_ = bag.readInteger(QStringLiteral("BackStyle"), 0);
    borderStyle_ = bag.readInteger(QStringLiteral("BorderStyle"), 0);

    backColor1_ = bag.readColor(QStringLiteral("BackColor1"), 0xFFFFFF);
    backColor2_ = bag.readColor(QStringLiteral("BackColor2"), 0xE0E0E0);
    highlightedStyle_ = bag.readBool(QStringLiteral("HighlightedStyle"), false);
    // Both gradient colours are known by now, so one drawing is enough.
    DrawGradient();

    keyboardSupport_ = bag.readBool(QStringLiteral("KeyboardSupport"), false);
    buttonSelectedLineColor_ = bag.readColor(QStringLiteral("ButtonSelected_LineColor"), 0);
    el(Element::selShape).borderColor = buttonSelectedLineColor_;

    setDivLinePos(bag.readString(QStringLiteral("DivLinePos"), QString()));
    // The divider colours follow the positions, because their setters colour only lines that
    // already exist.
    setDivLineBackColor2(bag.readColor(QStringLiteral("DivLineBackColor2"), 0));
    setDivLineBackColor1(bag.readColor(QStringLiteral("DivLineBackColor1"), 0));

    // The slot table is filled completely before the first button is added. A missing slot reads
    // as unused with no size, so the loop below passes over it.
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
        // A copy, so that the values handed to AddButton cannot change under it if slots_ is
        // written meanwhile. Slots in use but without size, such as 13 to 16 of the main window,
        // get no button.
        const Slot slot = slots_[size_t(i)];
        if (slot.Used && slot.Width != 0 && slot.Height != 0) {
            AddButton(i, slot.X, slot.Y, slot.Width, slot.Height, slot.Caption, slot.Special);
            el(Element::Image1, i).text = slot.Caption;
        }
    }
    // Needs the slots in place, since setZImg centres each picture in its slot. A number with no
    // stored picture goes through the same call.
    for (int i = 0; i < kPictures; ++i)
        setZImg(i, bag.readPicture(pictureKey(i)));

    buttonsBorder_ = bag.readColor(QStringLiteral("ButtonsBorder"), 0);
    buttonsShape_ = bag.readInteger(QStringLiteral("ButtonsShape"), 4);
    el(Element::OverShape).shape = buttonsShape_;
    el(Element::OverShapeShadow, 0).shape = buttonsShape_;
    // The frames of unused slots are set too, as in the setters for these two properties.
    for (int i = 0; i < kSlots; ++i) {
        el(Element::Shape1, i).borderColor = buttonsBorder_;
        el(Element::Shape1, i).shape = buttonsShape_;
    }
    ElementState &over = el(Element::OverShape);
    over.borderColor = bag.readColor(QStringLiteral("MouseOver_BorderColor"), 0x80000008);
    over.fillColor = bag.readColor(QStringLiteral("MouseOver_BackColor"), 0x80000005);

    use2ImgsPerButton_ = bag.readBool(QStringLiteral("Use2ImgsPerButton"), false);
    setOverShapeShadowColor(bag.readColor(QStringLiteral("OverShapeShadowColor"), 0xF0F0F0));

    // Starts at 1 because element 0 of both kinds is the shared shadow that was given its shape
    // and colour above.
    for (int i = 1; i < kSlots; ++i) {
        create(Element::OverShapeShadow, i);
        create(Element::OverShapeShadow2, i);
    }
    ShowRaisedShadows();
    // Has to wait until the slots are read: their use, size and caption decide which push buttons
    // there are and what they say.
    BuildKeyboardButtons();
    update();
}

// Must mirror ReadProperties key for key. Toolbar-wide values are passed with the default the
// reader assumes for a missing key.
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
        // Slot values are written without a default, for unused slots as well, so a written design
        // holds all seven keys for every slot.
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
    // This colour and the next two come from their getters, because the elements hold them and
    // there are no fields to read.
    bag.writeColor(QStringLiteral("MouseOver_BorderColor"), MouseOver_BorderColor(), 0x80000008);
    bag.writeColor(QStringLiteral("MouseOver_BackColor"), MouseOver_BackColor(), 0x80000005);
    bag.writeColor(QStringLiteral("OverShapeShadowColor"), OverShapeShadowColor(), 0xF0F0F0);
    bag.writeBool(QStringLiteral("Use2ImgsPerButton"), use2ImgsPerButton_, false);
    bag.writeString(QStringLiteral("DivLinePos"), divLinePos_, QString());
    // The divider colours are likewise read from the line elements, while the positions above are
    // stored as the text that was set, including any parts that were not numbers.
    bag.writeColor(QStringLiteral("DivLineBackColor1"), DivLineBackColor1(), 0);
    bag.writeColor(QStringLiteral("DivLineBackColor2"), DivLineBackColor2(), 0);
    bag.writeBool(QStringLiteral("KeyboardSupport"), keyboardSupport_, false);
    bag.writeColor(QStringLiteral("ButtonSelected_LineColor"), buttonSelectedLineColor_, 0);
}
