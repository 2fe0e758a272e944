// The picture toolbar's interaction: hover with its 50 ms leave check, press and release, the click
// event, keyboard access through the hidden push buttons, the selection mark and the enabled switch.
#include "CoolToolBar.h"

#include "CTB_PropPage.h"
#include "UTIL_MouseCursorPos_Class.h"

#include "app/Module1.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// Fill of a slot's inner shadow while the slot is disabled; setButtonEnabled puts it in and takes
// it out again.
constexpr uint32_t kDisabledShadow = 0xD0D0D0;

// Qt reports a focus loss when another window or a popup is activated; within the window nothing
// moved, so the underline stays (focus coming back re-places it where it is).
bool isWindowOrPopupSwitch(const QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

// The numbers are the Visual Basic mouse button codes, which a click handler finds in
// ButtonClicked_MouseButton. A button outside these three gives 0.
int mouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

} // namespace

// ---- hover, press, keyboard ----

void CoolToolBar::TrackMouseOver(int x, int y)
{
    // The lowest numbered used slot under the point wins. Both edges count, so a slot at x 2 with
    // width 22 takes x 2 to 24.
    int found = -1;
    for (int i = 0; i < kSlots; ++i) {
        const Slot &slot = slots_[size_t(i)];
        if (slot.Used && slot.X <= x && x <= slot.X + slot.Width && slot.Y <= y && y <= slot.Y + slot.Height) {
            found = i;
            break;
        }
    }
    // Inside the toolbar but between slots, the hover goes at once, without waiting for the timer.
    if (found < 0) {
        clearHover();
        return;
    }
    const Slot &slot = slots_[size_t(found)];
    // A slot narrower or lower than 4 px never takes the hover, and hides any later slot at this point.
    if (found == hoverIndex_ || slot.Width < 4 || slot.Height < 4)
        return;
    // The slot being left gets its own picture back before tmpImg_ is overwritten below; otherwise
    // it would keep its hover picture.
    if (use2ImgsPerButton_ && hoverIndex_ >= 0)
        el(Element::Image1, hoverIndex_).picture = tmpImg_;
    el(Element::OverShape).visible = false;
    if (!highlightedStyle_)
        el(Element::OverShapeShadow, 0).visible = false;
    ElementState &over = el(Element::OverShape);
    over.left = slot.X;
    over.top = slot.Y;
    over.width = slot.Width;
    over.height = slot.Height;
    // Without the highlighted style, one pair of shadow elements follows the hover, 2 px right and
    // down. For a slot at x 2 with width 22 the outer one starts at 4 and is 22 wide, the inner
    // one starts at 4 and is 20 wide.
    if (!highlightedStyle_) {
        ElementState &outer = el(Element::OverShapeShadow, 0);
        outer.left = slot.X + 2;
        outer.top = slot.Y + 2;
        outer.width = slot.Width;
        outer.height = slot.Height;
        ElementState &inner = el(Element::OverShapeShadow2, 0);
        inner.left = slot.X + 2;
        inner.top = slot.Y + 2;
        inner.width = slot.Width - 2;
        inner.height = slot.Height - 2;
        bringToFront(Element::OverShapeShadow, 0);
        bringToFront(Element::OverShapeShadow2, 0);
        el(Element::OverShapeShadow2, 0).visible = true;
        el(Element::OverShapeShadow, 0).visible = true;
    }
    // Stacking order matters: the shadows went up first, then the hover shape, and the picture and
    // caption come last so that the filled shapes do not cover them.
    bringToFront(Element::OverShape, 0);
    bringToFront(Element::Image1, found);
    bringToFront(Element::Label1, found);
    hoverIndex_ = found;
    el(Element::OverShape).visible = true;

    // sx - x is the toolbar's left edge in the cursor's coordinates. With sx 310, x 10 and a slot
    // at 2 with width 22, the rectangle runs from 302 to 324. leaveCheck can then compare the
    // cursor with it directly.
    const int sx = UTIL_MouseCursorPos_Class::instance().GetX();
    const int sy = UTIL_MouseCursorPos_Class::instance().GetY();
    const int left = sx - x + slot.X, top = sy - y + slot.Y;
    hoverRect_.setCoords(left, top, left + slot.Width, top + slot.Height);
    // A pointer that leaves the toolbar sends it no more move events, so the end of the hover has
    // to be polled.
    buttonAreaTimer_.start();
    if (use2ImgsPerButton_) {
        ElementState &picture = el(Element::Image1, found);
        // Saved before the swap, as this is the copy that the next slot change or clearHover puts
        // back. Slot 8 takes picture 16; from slot 9 on there is no partner and the hover picture
        // is empty.
        tmpImg_ = picture.picture;
        // The hover picture is picture element i + 8; there are 17 picture elements.
        picture.picture = found + 8 < kSlots ? el(Element::Image1, found + 8).picture : QImage();
    }
    update();
}

// The picture is restored while hoverIndex_ still names its slot; only then is the index reset to
// -1. Calling it with no hover does no harm, and TrackMouseOver does so for moves outside the
// slots.
void CoolToolBar::clearHover()
{
    if (use2ImgsPerButton_ && hoverIndex_ >= 0)
        el(Element::Image1, hoverIndex_).picture = tmpImg_;
    el(Element::OverShape).visible = false;
    if (!highlightedStyle_) {
        el(Element::OverShapeShadow, 0).visible = false;
        el(Element::OverShapeShadow2, 0).visible = false;
    }
    buttonAreaTimer_.stop();
    hoverIndex_ = -1;
    update();
}

// Works from the cursor position rather than from an event, so it also notices a pointer that is
// already over another window.
void CoolToolBar::leaveCheck()
{
    const int sx = UTIL_MouseCursorPos_Class::instance().GetX();
    const int sy = UTIL_MouseCursorPos_Class::instance().GetY();
    // QRect's right and bottom are inclusive, as the hover rectangle's edges are.
    if (sx >= hoverRect_.left() && sx <= hoverRect_.right() && sy >= hoverRect_.top() && sy <= hoverRect_.bottom())
        return;
    clearHover();
}

// The index may be -1 when nothing is hovered, so validSlot has to come before the two array
// lookups.
bool CoolToolBar::slotClickable(int index) const
{
    return validSlot(index) && slotEnabled_[size_t(index)] && slots_[size_t(index)].Used;
}

// The shift is relative and adds up if repeated. Callers undo it by placing the content afresh
// with CentreSlotContent, not by shifting back.
void CoolToolBar::moveSlotContent(int index, double dx, double dy, bool withFrame)
{
    for (Element kind : {Element::Image1, Element::Label1}) {
        ElementState &content = el(kind, index);
        content.left += dx;
        content.top += dy;
    }
    if (withFrame) {
        ElementState &frame = el(Element::Shape1, index);
        frame.left += dx;
        frame.top += dy;
    }
    update();
}

// While a button is held the hover stays frozen, so the release is judged against the slot that
// was pressed.
void CoolToolBar::mouseMoveEvent(QMouseEvent *event)
{
    // Whole pixels, the fraction dropped.
    if (!mousePressed_)
        TrackMouseOver(static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
}

// Acts on the hovered slot, not on the event's own position, and for whichever mouse button was
// pressed.
void CoolToolBar::mousePressEvent(QMouseEvent *)
{
    if (!slotClickable(hoverIndex_))
        return;
    ElementState &over = el(Element::OverShape);
    over.left += 2;
    over.top += 2;
    moveSlotContent(hoverIndex_, 2, 2, false);
    if (keyboardSupport_)
        el(Element::selShape).visible = false;
    el(Element::Shape1, hoverIndex_).visible = false;
    over.filled = true;
    mousePressed_ = true;
    // With the leave check stopped, dragging off the slot cannot clear the hover before the
    // release has restored the slot's look.
    buttonAreaTimer_.stop();
    update();
}

void CoolToolBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!slotClickable(hoverIndex_))
        return;
    const Slot &slot = slots_[size_t(hoverIndex_)];
    // Positions are taken from the slot again rather than moved back by 2, so no offset can build
    // up over many clicks.
    ElementState &over = el(Element::OverShape);
    over.left = slot.X;
    over.top = slot.Y;
    CentreSlotContent(hoverIndex_);
    el(Element::Shape1, hoverIndex_).visible = true;
    over.filled = false;
    mousePressed_ = false;
    // The pressed content moved 2 px right and down: a release in that band still counts.
    hoverRect_.adjust(0, 0, 2, 2);
    // This decides whether the release is a click: with the pointer outside the widened rectangle
    // it clears the hover, and the -1 test below then ends the method without a signal.
    leaveCheck();
    if (keyboardSupport_)
        el(Element::selShape).visible = true;
    update();
    if (hoverIndex_ == -1)
        return;
    hoverRect_.adjust(0, 0, -2, -2);
    buttonAreaTimer_.start();
    // Set before the signal, so that the handler can already read which button it was.
    ButtonClicked_MouseButton = mouseButtonCode(event->button());
    const QPointer<CoolToolBar> alive(this);
    emit ButtonClicked(hoverIndex_);
    // The handler may have pumped events (the leave check may have run) or closed the window.
    if (alive && hoverIndex_ != -1)
        FocusKeyboardButton(hoverIndex_);
}

void CoolToolBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is also a second press, as the toolkit reports it.
    mousePressEvent(event);
    // Comparing with the full mask demands Ctrl and Shift together; a test for non-zero would
    // accept either one.
    if ((event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) == (Qt::ControlModifier | Qt::ShiftModifier) &&
        Module1_DebugFileExists())
        showPropertyPage();
}

// The page deletes itself when closed, so the returned pointer is good only until then and the
// caller must not delete it.
CTB_PropPage *CoolToolBar::showPropertyPage()
{
    auto *page = new CTB_PropPage(this, window());
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->show();
    page->SelectionChanged();
    return page;
}

// The push buttons exist to take keyboard focus. They lie 20 px below the toolbar's inner height,
// out of sight, but must be shown because Qt gives no focus to a hidden widget. Buttons from an
// earlier call are reused and relabelled.
void CoolToolBar::BuildKeyboardButtons()
{
    size_t k = 0;
    for (int i = 0; i < kSlots; ++i) {
        const Slot &slot = slots_[size_t(i)];
        if (!slot.Used || slot.Width == 0 || slot.Height == 0)
            continue;
        if (k >= keyboardButtons_.size()) {
            auto *button = new QPushButton(this);
            button->setFocusPolicy(Qt::StrongFocus);
            button->installEventFilter(this);
            keyboardButtons_.push_back(button);
        }
        // k counts push buttons and i counts slots; they drift apart once a slot is skipped. The
        // slotTag property therefore carries the slot number, and the focus and Space code goes by
        // that.
        QPushButton *button = keyboardButtons_[k];
        button->setGeometry(int(k) * kKeyboardButtonWidth, innerHeight() + 20, kKeyboardButtonWidth,
                            kKeyboardButtonHeight);
        button->setText(slot.Caption);
        button->setProperty("slotTag", QString::number(i));
        button->show();
        ++k;
    }
}

// For a slot at 2, 1 of 22 by 22 the line gets top 20, left 5 and width 16: 3 px above the lower
// edge and 3 px in from either side.
void CoolToolBar::placeUnderline(int index)
{
    const Slot &slot = slots_[size_t(index)];
    ElementState &underline = el(Element::selShape);
    underline.top = slot.Y + slot.Height - 3;
    underline.left = slot.X + 3;
    underline.width = slot.Width - 6;
    bringToFront(Element::selShape, 0);
    update();
}

// The line is moved away and its visible flag left alone, because presses and releases switch that
// flag. A release can then turn it on without showing a line that has no focus.
void CoolToolBar::hideUnderlineOutOfSight()
{
    el(Element::selShape).top = innerHeight() + 20;
    update();
}

// Giving the button focus raises FocusIn, which comes back through eventFilter to onKeyboardFocus
// and places the underline. Nothing happens when no button carries this slot number.
void CoolToolBar::FocusKeyboardButton(int index)
{
    if (!keyboardSupport_)
        return;
    for (const QPointer<QPushButton> &button : keyboardButtons_) {
        if (button && !button->isHidden() && button->property("slotTag").toString().toInt() == index) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void CoolToolBar::onKeyboardFocus(QPushButton *button)
{
    bool ok = false;
    const int index = button->property("slotTag").toString().toInt(&ok);
    if (keyboardSupport_ && ok && validSlot(index))
        placeUnderline(index);
}

void CoolToolBar::onSpace(QPushButton *button, bool down)
{
    bool ok = false;
    const int index = button->property("slotTag").toString().toInt(&ok);
    // A disabled slot takes no Space either: the mouse cannot click it, so neither can the keyboard.
    if (!ok || !slotClickable(index))
        return;
    if (down) {
        // A second press before the release is ignored, or the content would move another 2 px.
        if (keyPressed_)
            return;
        // The frame moves along here, as a key press needs no hover shape; a mouse press hides the
        // frame and moves the hover shape instead.
        moveSlotContent(index, 2, 2, true);
        el(Element::selShape).visible = false;
        keyPressed_ = true;
        return;
    }
    const Slot &slot = slots_[size_t(index)];
    ElementState &frame = el(Element::Shape1, index);
    frame.left = slot.X;
    frame.top = slot.Y;
    CentreSlotContent(index);
    el(Element::selShape).visible = true;
    keyPressed_ = false;
    // Emitted last, when the slot looks normal again and no member is needed any more, since the
    // handler may close the window.
    emit ButtonClicked(index);
}

bool CoolToolBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(watched);
    // Events of anything but the toolbar's own hidden buttons pass to the base class unchanged.
    if (!button || std::find(keyboardButtons_.begin(), keyboardButtons_.end(), button) == keyboardButtons_.end())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        onKeyboardFocus(button);
        break;
    case QEvent::FocusOut:
        if (!isWindowOrPopupSwitch(static_cast<QFocusEvent *>(event)))
            hideUnderlineOutOfSight();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space)
            break;
        // X11 repeats a held key as release/press pairs; only the real press and release count.
        if (!key->isAutoRepeat())
            onSpace(button, event->type() == QEvent::KeyPress);
        return true; // the push button's own Space click is not used
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// False means only that the index is out of range. -1 hides the mark, and an unused slot returns
// true and leaves the mark as it was. There is one mark, so selecting another slot moves it.
bool CoolToolBar::ShowSelectedShape(int32_t Index, uint32_t BColor, uint32_t FColor)
{
    if (Index < -1 || Index >= kSlots)
        return false;
    if (Index == -1) {
        el(Element::SelectedShape).visible = false;
        update();
        return true;
    }
    const Slot &slot = slots_[size_t(Index)];
    if (!slot.Used)
        return true;
    ElementState &mark = el(Element::SelectedShape);
    mark.left = slot.X;
    mark.top = slot.Y;
    mark.width = slot.Width;
    mark.height = slot.Height;
    mark.borderColor = BColor;
    mark.fillColor = FColor;
    // Frame 0 can stand for all, as the slot frames are given the same shape.
    mark.shape = el(Element::Shape1, 0).shape;
    mark.visible = true;
    bringToFront(Element::SelectedShape, 0);
    bringToFront(Element::Image1, Index);
    bringToFront(Element::Label1, Index);
    update();
    return true;
}

bool CoolToolBar::ButtonEnabled(int32_t Index) const { return validSlot(Index) && slotEnabled_[size_t(Index)]; }

bool CoolToolBar::setButtonEnabled(int32_t Index, bool v)
{
    if (!validSlot(Index))
        return false;
    ElementState &inner = el(Element::OverShapeShadow2, Index);
    // The colour is saved only while the slot is still enabled. Disabling twice therefore does not
    // save the grey: the first call keeps, say, 0xF0F0F0, the second finds the slot disabled and
    // leaves that value for enabling.
    if (slotEnabled_[size_t(Index)])
        savedShadowColor_ = inner.fillColor;
    slotEnabled_[size_t(Index)] = v;
    inner.fillColor = v ? savedShadowColor_ : kDisabledShadow;
    update();
    return true;
}
