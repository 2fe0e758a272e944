// The event pictures' mouse: passing on to the event objects, the drag engine, the hover and the click.
#include "EditorMouse.h"

#include "EventsArea.h"
#include "EventsEditor_UserCtrl.h"
#include "MouseCodes.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Tambrel_Class.h"
#include "project/Undo_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilMouse.h"
#include "util/UtilNumbers.h"
#include "vb/Rounding.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Selects which of the event object's three mouse handlers passOn calls.
enum Kind { Down, Move, Up };

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Pixel and millisecond results in
// this class go through it, so previews and committed amounts round alike.
int32_t rnd(double v) { return static_cast<int32_t>(vb::RoundHalfEven(v)); }

} // namespace

// The editor is the QObject parent, which bounds this object's lifetime. mainPic_ has to exist
// before this runs, because the event filter is installed on it here.
EditorMouse::EditorMouse(EventsEditor_UserCtrl &editor)
    : QObject(&editor)
    , editor_(editor)
{
    // Only configured here: selectForDrag starts it at a drag's first step, and commitDrag or
    // CancelDrag stops it.
    checkMouseStatusTimer_ = new QTimer(this);
    checkMouseStatusTimer_->setInterval(200);
    connect(checkMouseStatusTimer_, &QTimer::timeout, this, &EditorMouse::CheckMouseStatus);
    // Runs only while an event is hovered: SetHoverEvent starts it and CheckMouseInsideArea stops
    // it.
    checkInsideTimer_ = new QTimer(this);
    checkInsideTimer_->setInterval(50);
    connect(checkInsideTimer_, &QTimer::timeout, this, &EditorMouse::CheckMouseInsideArea);
    area_ = editor_.mainPic_;
    area_->installEventFilter(this);
}

// ---- Dispatch ---------------------------------------------------------------------------------------

bool EditorMouse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != area_)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The handlers below run event-object code and send messages, which may end in this object
    // being deleted. The QPointer turns null then, so members are touched afterwards only when it
    // is still set.
    const QPointer<EditorMouse> alive(this);
    Hit hit;
    const bool onPicture = hitPressed(mouse, hit);
    const int32_t shift = vbShift(mouse->modifiers());
    // Qt delivers a double click in place of the second press, so it is handled as a press;
    // otherwise the second release would have no pressed slot to match.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Stored on a miss too. hit.slot then still has its initial value, and the release branch
        // reads a negative slot as a press on the empty area.
        pressedSlot_ = hit.slot;
        if (onPicture)
            mouseDown(hit, vbButton(mouse->button()), shift);
    } else if (type == QEvent::MouseMove) {
        if (onPicture)
            mouseMove(hit, vbButtons(mouse->buttons()), shift);
        else if (sizingCursor_) {
            // The pointer left the pictures, so the sizing cursor goes. mouseDown reads this flag
            // to choose between resize and move, so a stale one would start the wrong drag.
            sizingCursor_ = false;
            editor_.mainPic_->unsetCursor();
        }
    } else {
        // Copied before the reset below, because the comparisons that follow still need it. The
        // slot is kept while another button is down, so that button's release finds its picture as
        // well.
        const int32_t pressed = pressedSlot_;
        if (mouse->buttons() == Qt::NoButton)
            pressedSlot_ = -1;
        if (onPicture && hit.slot == pressed) {
            // This can commit a drag and rearrange the pictures, which is why the picture index
            // and box are checked again before the click is passed on.
            mouseUp(hit, vbButton(mouse->button()), shift);
            // The click follows the release of either button over the picture that was pressed.
            if (alive && hit.pic >= 0 && hit.pic < static_cast<int32_t>(editor_.eventPic_.size()) &&
                editor_.eventPic_[static_cast<size_t>(hit.pic)].box.contains(mouse->position().toPoint()))
                click(hit);
        } else if (!onPicture && pressed < 0 && editor_.mainPic_->rect().contains(mouse->position().toPoint())) {
            // Pressed and released on the empty rows area: the editor's seek click.
            editor_.mainPic_SeekClick(vbButton(mouse->button()), mouse->position().toPoint());
        }
    }
    // All four mouse event types end here once they concern the area, so mainPic_ itself does not
    // process them.
    return true;
}

// Finds the slot and picture a mouse event belongs to and fills in the pointer position relative
// to that picture. Returns false, with hit untouched, when no usable slot is found.
bool EditorMouse::hitPressed(QMouseEvent *event, Hit &hit) const
{
    const QPoint point = event->position().toPoint();
    // While a button is held the pressed event keeps the mouse, as a captured picture would.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // A press always looks up the picture under the pointer, and so does a move without buttons. A
    // release, or a move with a button held, starts from the pressed slot. A release never falls
    // back to the lookup, so one that follows a press on the empty area reports no picture and can
    // become a seek click.
    int32_t s = press ? -1 : (event->buttons() != Qt::NoButton || release) ? pressedSlot_ : -1;
    if (s < 0 && !release)
        s = editor_.SlotAt(point);
    // The pressed slot number may be out of date by now, as the slot list can have shrunk since
    // the press.
    if (s < 0 || s >= static_cast<int32_t>(editor_.eventSlots_.size()))
        return false;
    const auto &slot = editor_.eventSlots_[static_cast<size_t>(s)];
    if (!slot.InUse || !slot.EventObj || slot.pic < 0)
        return false;
    const EventPicture &pic = editor_.eventPic_[static_cast<size_t>(slot.pic)];
    hit.slot = s;
    hit.pic = slot.pic;
    // Relative to the picture's box, and not limited to it: while the button is held, x and y can
    // be negative or lie beyond the picture's size. moveHorizontal relies on this to notice that
    // the pointer left the row.
    hit.x = event->position().x() - pic.box.left();
    hit.y = event->position().y() - pic.box.top();
    hit.screen = event->globalPosition().toPoint();
    return true;
}

// A resize counts from its first step, a sideways move only after it has left the dead zone. While
// this is true the event objects get no mouse events and the hover stays as it is.
bool EditorMouse::dragStepRunning() const
{
    return resizeActive_ || rowChangeActive_ || (moveActive_ && !moveInDeadZone_);
}

// Hands the mouse event to the event object; true when it claims it. The object counts x in its own
// surface, which starts at the area's left edge for a picture that starts left of the area.
bool EditorMouse::passOn(int32_t kind, const Hit &hit, int32_t button, int32_t shift)
{
    if (dragStepRunning())
        return false;
    // A shared_ptr copy, so the object outlives its handler even if the slot is emptied meanwhile.
    const std::shared_ptr<EvEd_EventsClass> object = editor_.eventSlots_[static_cast<size_t>(hit.slot)].EventObj;
    // The shift is capped at 100 pixels: with hit.x 300, a VisibleStartX of 40 gives 260 and one
    // of 250 gives 200.
    const int32_t x = rnd(hit.x) - std::min(object->VisibleStartX(), 100);
    const int32_t y = rnd(hit.y);
    bool cancel = false;
    if (kind == Down)
        object->Mouse_MouseDown(button, shift, x, y, cancel);
    else if (kind == Move)
        object->Mouse_MouseMove(button, shift, x, y, cancel);
    else
        object->Mouse_MouseUp(button, shift, x, y, cancel);
    return cancel;
}

void EditorMouse::mouseDown(const Hit &hit, int32_t button, int32_t shift)
{
    // A drag released outside the picture gets no click to use up this flag, so a new press clears
    // it. Otherwise the next real click would be swallowed.
    suppressNextClick_ = false;
    const QPointer<EditorMouse> alive(this);
    if (passOn(Down, hit, button, shift) || !alive)
        return;
    // Clears away whatever an earlier press left armed, for any button, before a new drag can be
    // armed.
    CancelDrag();
    // Only a plain left press can start a drag; with a modifier held it remains a click for the
    // selection logic.
    if (button != 1 || shift != 0)
        return;
    const auto &object = editor_.eventSlots_[static_cast<size_t>(hit.slot)].EventObj;
    // sizingCursor_ was set by the last hover move, so the cursor the user sees decides which drag
    // starts. Arming changes nothing on screen; the first mouseMove that follows activates the
    // drag.
    if (object->Resizable() && sizingCursor_) {
        resizeArmed_ = true;
        resizeActive_ = false;
    } else {
        moveArmed_ = true;
        moveActive_ = false;
        rowChangeActive_ = false;
        moveMode_ = 0;
        // Starts as true, so a press with a slight tremble stays a click: commitDrag ignores a
        // move that never left the dead zone.
        moveInDeadZone_ = true;
    }
}

void EditorMouse::mouseMove(const Hit &hit, int32_t buttons, int32_t shift)
{
    // A handler or message below may deliver further mouse moves before it returns. Those are
    // dropped, since a nested step would change the drag state under the outer one.
    if (insideMouseMove_)
        return;
    insideMouseMove_ = true;
    const QPointer<EditorMouse> alive(this);
    // Cleared on every way out, unless a nested delivery took the engine away.
    struct Reset {
        QPointer<EditorMouse> engine;
        ~Reset()
        {
            if (engine)
                engine->insideMouseMove_ = false;
        }
    } reset{alive};

    if (!dragStepRunning()) {
        const bool cancel = passOn(Move, hit, buttons, shift);
        if (!alive)
            return;
        // The hover follows the pointer even when the object claimed the move; the claim only
        // stops the cursor and drag handling below.
        SetHoverEvent(hit.pic, rnd(hit.x), rnd(hit.y), hit.screen);
        if (cancel)
            return;
    }
    // The object's handler may have changed the slot list, so the slot is checked again before
    // use.
    if (hit.slot >= static_cast<int32_t>(editor_.eventSlots_.size()) || !editor_.eventSlots_[static_cast<size_t>(hit.slot)].InUse)
        return;
    const std::shared_ptr<EvEd_EventsClass> object = editor_.eventSlots_[static_cast<size_t>(hit.slot)].EventObj;
    const bool left = (buttons & 1) != 0;
    if (object->Resizable()) {
        // The right edge can use the x within the picture because the picture's left stays put
        // during that drag. Dragging the left edge moves the box itself, so that case measures in
        // screen pixels.
        if (left && resizeArmed_) {
            if (resizeEdge_ == 1)
                resizeRight(hit.slot, hit.x);
            else
                resizeLeft(hit.slot, hit.screen.x());
        } else if (!left) {
            const float realWidth = static_cast<float>(editor_.eventPicWrappers_[static_cast<size_t>(hit.pic)].realWidth());
            const bool inLeft = hit.x <= EdgeZone;
            // The left zone wins where the two overlap, so a very narrow event resizes from its
            // left edge.
            const bool inRight = !inLeft && static_cast<float>(hit.x) >= realWidth - EdgeZone;
            // 0 is the left edge and 1 the right. The last value stays when the pointer is in
            // neither zone, which does no harm because only the sizing cursor can arm a resize.
            if (inLeft || inRight)
                resizeEdge_ = inLeft ? 0 : 1;
            // The cursor is touched only when the state changes, not on every move.
            if ((inLeft || inRight) != sizingCursor_) {
                sizingCursor_ = inLeft || inRight;
                if (sizingCursor_)
                    editor_.mainPic_->setCursor(Qt::SizeHorCursor);
                else
                    editor_.mainPic_->unsetCursor();
            }
        }
    }
    if (!alive || !left || !moveArmed_)
        return;
    // This step can switch moveMode_ to 1. The vertical step below then runs for the same mouse
    // event, so the change of direction takes effect without waiting for another move.
    if (moveMode_ == 0)
        moveHorizontal(hit.slot, hit.y, hit.screen.x());
    if (alive && moveArmed_ && moveMode_ == 1)
        moveVertical(hit.slot, hit.y, hit.screen.y());
}

void EditorMouse::mouseUp(const Hit &hit, int32_t button, int32_t shift)
{
    const QPointer<EditorMouse> alive(this);
    // During a running drag passOn returns false without calling the object, so the object cannot
    // claim the release that ends the drag.
    if (passOn(Up, hit, button, shift) || !alive)
        return;
    // Kept for click, which runs after this and takes the button, modifier and x position from
    // here.
    lastClickButton_ = button;
    lastClickShift_ = shift;
    lastClickX_ = rnd(hit.x);
    lastClickY_ = rnd(hit.y);
    if (button == 1)
        commitDrag();
}

// ---- The drag's live steps ----------------------------------------------------------------------------

int32_t EditorMouse::smallestPreviewWidth() const
{
    // Ten milliseconds in pixels, but at least 2 so the picture stays visible. At 1 ms per pixel
    // that is 10; at 20 ms per pixel 0.5 rounds to 0 and 2 is used.
    return std::max(2, rnd(10 / editor_.msPerPixel_));
}

// Prepares the selection at the first step of a drag. Pressing an unselected event makes it the
// one that is dragged, while pressing a selected one takes the whole selection along.
void EditorMouse::selectForDrag(int32_t slot, bool resize)
{
    checkMouseStatusTimer_->start();
    const std::shared_ptr<EvEd_EventsClass> pressed = editor_.eventSlots_[static_cast<size_t>(slot)].EventObj;
    if (!IsSlotSelected(slot)) {
        editor_.DeselectAllExcept(-1);
        pressed->setSelected(true);
    }
    if (!resize)
        return;
    // Iterates over a copy, so that setSelected may change the editor's set during the loop.
    const QSet<int32_t> selected = editor_.selectedSlots_;
    for (int32_t s : selected) {
        if (!IsSlotSelected(s))
            continue;
        const auto &object = editor_.eventSlots_[static_cast<size_t>(s)].EventObj;
        if (object->Resizable())
            object->setIsResizing(true);
        else
            object->setSelected(false);
    }
}

// The picture of a slot after its wrapper changed: the object learns its visible area and redraws once.
void EditorMouse::showPreview(int32_t slot, int32_t pic)
{
    // Callers set PictureBox_skipUpdate before they change the wrapper. Clearing it here, after
    // the changes, is what leaves a single redraw.
    const auto &object = editor_.eventSlots_[static_cast<size_t>(slot)].EventObj;
    const UTIL_EventPicWrapper_Class &wrapper = editor_.eventPicWrappers_[static_cast<size_t>(pic)];
    object->PictureBox_skipUpdate = false;
    object->Set_VisibleArea(rnd(wrapper.left()), rnd(wrapper.Width()), editor_.mainPic_->width(), true);
    object->UpdatePictureBox();
}

void EditorMouse::resizeRight(int32_t slot, double x)
{
    if (!resizeActive_) {
        selectForDrag(slot, true);
        dragStartX_ = rnd(x);
        dragStartViewMS_ = rnd(editor_.viewStartMS_);
        // NoValue makes the first step differ from any last position, so it is not skipped as a
        // repeat.
        dragLastX_ = dragLastViewMS_ = NoValue;
        resizeRightDeltaMS_ = 0;
        resizeActive_ = true;
    }
    // Nothing to do unless the pointer moved or the view scrolled under a resting pointer.
    if (rnd(x) == dragLastX_ && dragLastViewMS_ == editor_.viewStartMS_)
        return;
    const double mpp = editor_.msPerPixel_;
    // Pixels since the start, with scrolling converted to pixels. At 10 ms per pixel, a pointer
    // gone from 100 to 130 and a view scrolled by 200 ms give 20 + 30 = 50.
    const int32_t d = rnd((editor_.viewStartMS_ - dragStartViewMS_) / mpp + (x - dragStartX_));
    const std::vector<int32_t> selected(editor_.selectedSlots_.begin(), editor_.selectedSlots_.end());
    for (int32_t s : selected) {
        const auto &es = editor_.eventSlots_[static_cast<size_t>(s)];
        if (!es.InUse || es.pic < 0 || !IsSlotSelected(s))
            continue;
        EventPicture &pic = editor_.eventPic_[static_cast<size_t>(es.pic)];
        // The old box is remembered so that one repaint covers both where the picture was and
        // where it is now.
        const QRect before = pic.box;
        es.EventObj->PictureBox_skipUpdate = true;
        // Each step starts from the event's own width and adds the whole distance, so rounding
        // errors do not build up over the drag.
        const int32_t w = rnd(editor_.GetEventPicWidth(es.ChannelClassID, es.EventObj->EventID())) + d;
        editor_.eventPicWrappers_[static_cast<size_t>(es.pic)].setWidth(std::max(w, smallestPreviewWidth()));
        showPreview(s, es.pic);
        editor_.mainPic_->update(before.united(pic.box));
    }
    // The same distance in milliseconds, which is what commitDrag sends: 30 * 10 + 200 = 500 in
    // the example above. The minimum preview width does not limit it.
    resizeRightDeltaMS_ = rnd((x - dragStartX_) * mpp + (editor_.viewStartMS_ - dragStartViewMS_));
    dragLastX_ = rnd(x);
    dragLastViewMS_ = rnd(editor_.viewStartMS_);
}

// Previews a drag of the left edge. The event is trimmed on a copy that the event object then
// shows; the project's stored event changes only through the message from commitDrag. That is why
// commit and cancel reload the objects from the store.
void EditorMouse::resizeLeft(int32_t slot, int32_t cx)
{
    if (!resizeActive_) {
        selectForDrag(slot, true);
        dragStartX_ = cx;
        dragStartViewMS_ = rnd(editor_.viewStartMS_);
        dragLastX_ = dragLastViewMS_ = NoValue;
        resizeLeftDeltaMS_ = 0;
        resizeActive_ = true;
    }
    if (cx == dragLastX_ && dragLastViewMS_ == editor_.viewStartMS_)
        return;
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const double mpp = editor_.msPerPixel_;
    const int32_t travel = rnd((cx - dragStartX_) * mpp + (editor_.viewStartMS_ - dragStartViewMS_));
    const std::vector<int32_t> selected(editor_.selectedSlots_.begin(), editor_.selectedSlots_.end());
    for (int32_t s : selected) {
        const auto &es = editor_.eventSlots_[static_cast<size_t>(s)];
        if (!project || !es.InUse || es.pic < 0 || !IsSlotSelected(s))
            continue;
        const std::shared_ptr<EvEd_EventsClass> object = es.EventObj;
        const double channel = es.ChannelClassID;
        const int32_t x0 = rnd((editor_.GetEventTimePos(channel, object->EventID()) - editor_.viewStartMS_) / mpp);
        const int32_t w0 = rnd(editor_.GetEventPicWidth(channel, object->EventID()));
        std::shared_ptr<CDC_Event_Wave_Class> stored;
        project->util_GetEvent_OBJ(channel, object->EventID(), stored);
        if (!stored)
            continue;
        std::shared_ptr<CDC_Event_Wave_Class> copy;
        stored->UTIL_CopyObj(copy);
        if (!copy)
            continue;
        // Limited per event. With x0 at 30 and 10 ms per pixel, a travel of -500 would put the
        // edge at -20, so a becomes -300.
        int32_t a = travel;
        // The preview's left edge stops at the area's left edge.
        if (x0 + rnd(a / mpp) < 0)
            a = rnd(-x0 * mpp);
        // The returned amount, not the requested one, positions the preview, so the picture agrees
        // with what the trim reports.
        const int32_t g = project->util_EventObj_ResizeLeft(a, copy);
        object->Set_EventObj(copy);
        const int32_t m = rnd(g / mpp);
        const int32_t p = editor_.eventSlots_[static_cast<size_t>(s)].pic;
        if (p < 0)
            continue;
        EventPicture &pic = editor_.eventPic_[static_cast<size_t>(p)];
        const QRect before = pic.box;
        object->PictureBox_skipUpdate = true;
        UTIL_EventPicWrapper_Class &wrapper = editor_.eventPicWrappers_[static_cast<size_t>(p)];
        // Left and width change by the same amount in opposite directions, which holds the right
        // edge still: x0 50, width 200 and m 30 give left 80 and width 170, still ending at 250.
        // Only the minimum width can break this.
        wrapper.setLeft(x0 + m);
        wrapper.setWidth(std::max(w0 - m, smallestPreviewWidth()));
        object->PictureBox_UpdatedFlag = false;
        showPreview(s, p);
        editor_.mainPic_->update(before.united(pic.box));
    }
    dragLastX_ = cx;
    // The common travel without the per-event limit at the area's edge; one amount is sent for all
    // selected events.
    resizeLeftDeltaMS_ = travel;
    dragLastViewMS_ = rnd(editor_.viewStartMS_);
}

void EditorMouse::moveHorizontal(int32_t slot, double y, int32_t cx)
{
    if (!moveActive_) {
        selectForDrag(slot, false);
        moveStartX_ = cx;
        moveStartViewMS_ = rnd(editor_.viewStartMS_);
        moveLastViewMS_ = moveLastX_ = NoValue;
        moveDeltaMS_ = 0;
        moveDirectionFixed_ = false;
        moveActive_ = true;
    }
    if (!moveDirectionFixed_) {
        // Until the direction is fixed, leaving the picture above or below turns the drag into a
        // row change. The pictures are first put back at the project's positions, so no sideways
        // preview remains.
        if (y < 0 || y > editor_.GetEventPicHeight()) {
            editor_.PlaceAllEvents(false);
            moveDirectionFixed_ = true;
            moveMode_ = 1;
            return;
        }
        // Enough sideways travel fixes the drag as horizontal, and leaving the row later no longer
        // changes it.
        if (std::abs(cx - moveStartX_) > DirectionLock)
            moveDirectionFixed_ = true;
    }
    if (moveLastViewMS_ == editor_.viewStartMS_ && cx == moveLastX_)
        return;
    if (moveInDeadZone_) {
        // Once left, the dead zone is not entered again during this drag, so the event can be
        // brought back to exactly its start.
        if (std::abs(cx - moveStartX_) > DeadZone)
            moveInDeadZone_ = false;
        if (moveInDeadZone_) {
            moveLastX_ = cx;
            moveLastViewMS_ = rnd(editor_.viewStartMS_);
            return;
        }
    }
    const double mpp = editor_.msPerPixel_;
    // Measured from the press position, so the distance covered inside the dead zone counts too
    // and the picture catches up with the pointer.
    const int32_t a = rnd((cx - moveStartX_) * mpp + (editor_.viewStartMS_ - moveStartViewMS_));
    const std::vector<int32_t> selected(editor_.selectedSlots_.begin(), editor_.selectedSlots_.end());
    for (int32_t s : selected) {
        const auto &es = editor_.eventSlots_[static_cast<size_t>(s)];
        if (!es.InUse || es.pic < 0 || !IsSlotSelected(s))
            continue;
        // Each event stops at time 0 on its own: one at 100 ms moved by -300 previews at 0, while
        // one at 500 shows at 200. The committed amount stays at -300 for both.
        const double t = std::max(0.0, a + es.timeMs);
        EventPicture &pic = editor_.eventPic_[static_cast<size_t>(es.pic)];
        const QRect before = pic.box;
        es.EventObj->PictureBox_skipUpdate = true;
        editor_.eventPicWrappers_[static_cast<size_t>(es.pic)].setLeft(rnd((t - editor_.viewStartMS_) / mpp));
        showPreview(s, es.pic);
        editor_.mainPic_->update(before.united(pic.box));
    }
    moveDeltaMS_ = a;
    moveLastX_ = cx;
    moveLastViewMS_ = rnd(editor_.viewStartMS_);
    MsgParametersClass p;
    p.Move_AddMS = a;
    sendMsg(Msg_EvEdPriv_MovePreview, p);
}

void EditorMouse::moveVertical(int32_t slot, double y, int32_t cy)
{
    if (!rowChangeActive_) {
        selectForDrag(slot, false);
        rowChangeLastDelta_ = NoValue;
        // The difference between picture and screen coordinates at the first step. Adding it to a
        // later screen y gives the pointer's position relative to where the picture started,
        // however far the box has moved since.
        rowChangeGrabOffsetY_ = rnd(y - cy);
        int32_t lo = 10000, hi = -1;
        for (int32_t s : editor_.selectedSlots_) {
            if (!IsSlotSelected(s))
                continue;
            const int32_t row = editor_.FindChannelRow(editor_.eventSlots_[static_cast<size_t>(s)].ChannelClassID);
            lo = std::min(lo, row);
            hi = std::max(hi, row);
        }
        // The limits keep the whole selection inside the channel rows: with rows 2 to 4 selected
        // out of 8, the change may run from -2 to 3.
        rowChangeMinDelta_ = -lo;
        rowChangeMaxDelta_ = editor_.channelRowsCount_ - hi - 1;
        rowChangeStartTop_ = editor_.mainPic_->y();
        rowChangeDelta_ = 0;
        rowChangeActive_ = true;
        // A row change has no dead zone. Without this, commitDrag would not regard it as a move.
        moveInDeadZone_ = false;
    }
    // The difference in mainPic_'s top corrects for the area having been scrolled vertically since
    // the start.
    const int32_t yy = rowChangeStartTop_ - editor_.mainPic_->y() + cy + rowChangeGrabOffsetY_;
    const int32_t rh = editor_.rowHeight_;
    int32_t r = yy / rh;
    // Integer division rounds toward zero, so with a row height of 40 a position of -5 would still
    // give row 0. The extra step makes it -1, the row above.
    if (yy < 0)
        r -= 1;
    // std::clamp requires its lower bound not to exceed the upper one, which the inner max
    // guarantees.
    r = std::clamp(r, rowChangeMinDelta_, std::max(rowChangeMinDelta_, rowChangeMaxDelta_));
    if (r == rowChangeLastDelta_)
        return;
    moveDirectionFixed_ = true;
    const std::vector<int32_t> selected(editor_.selectedSlots_.begin(), editor_.selectedSlots_.end());
    for (int32_t s : selected) {
        const auto &es = editor_.eventSlots_[static_cast<size_t>(s)];
        if (!es.InUse || es.pic < 0 || !IsSlotSelected(s))
            continue;
        EventPicture &pic = editor_.eventPic_[static_cast<size_t>(es.pic)];
        const QRect before = pic.box;
        // Only the box moves, computed from the event's own row each time. The content is the same
        // in any row, so the object does not redraw.
        pic.box.moveTop(r * rh + editor_.GetRowTop(static_cast<int32_t>(es.ChannelClassID)));
        editor_.mainPic_->update(before.united(pic.box));
    }
    rowChangeDelta_ = r;
    rowChangeLastDelta_ = r;
}

// ---- Commit and cancel --------------------------------------------------------------------------------

void EditorMouse::sendMsg(int32_t msg, MsgParametersClass &p)
{
    // Without a project or a bus the message is dropped silently. The shared_ptr copies keep both
    // alive until the send returns.
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<MsgSenderClass> bus = project->MsgSender())
            bus->SendMsg(static_cast<int32_t>(editor_.classID_), msg, p, true);
}

void EditorMouse::commitDrag()
{
    // Everything the commit needs is taken now and the engine is idle before the first send: a press,
    // release or check-timer tick delivered during the messages finds no drag to end or commit twice.
    const bool resized = resizeArmed_ && resizeActive_;
    const bool moved = moveArmed_ && !moveInDeadZone_;
    const int32_t edge = resizeEdge_;
    const int32_t rightMS = resizeRightDeltaMS_, leftMS = resizeLeftDeltaMS_;
    const int32_t mode = moveMode_, moveMS = moveDeltaMS_, rows = rowChangeDelta_;
    moveArmed_ = moveActive_ = rowChangeActive_ = resizeArmed_ = resizeActive_ = false;
    checkMouseStatusTimer_->stop();
    // The release that ends a drag is followed by a click, which must not also select or seek.
    if (resized || moved)
        suppressNextClick_ = true;
    if (resized) {
        clearResizingFlags();
        // The left-edge preview put trimmed copies into the event objects. They get the stored
        // events back before the message applies the real change.
        if (edge == 0)
            reloadEventObjsFromStore();
    }

    // At most one message type is chosen. A drag that ended with an amount of zero leaves msg at 0
    // and creates no undo step.
    int32_t msg = 0, amount = 0;
    if (resized && edge == 1 && rightMS != 0)
        msg = Msg_EventEdit_ResizeRight, amount = rightMS;
    else if (resized && edge == 0 && leftMS != 0)
        msg = Msg_EventEdit_ResizeLeft, amount = leftMS;
    else if (moved && mode == 0 && moveMS != 0)
        msg = Msg_EventEdit_MoveHorizontal, amount = moveMS;
    else if (moved && mode == 1 && rows != 0)
        msg = Msg_EventEdit_MoveVertical, amount = rows;
    if (msg == 0) {
        // A move released where it started: the pictures go back to the project's state.
        if (resized || moved)
            editor_.PlaceAllEvents(false);
        return;
    }
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    if (!project)
        return;
    const QPointer<EditorMouse> alive(this);
    // Recorded once and before the first message, so a single undo takes back the drag for all
    // selected events.
    project->Undo()->AddUndo(msg == Msg_EventEdit_ResizeRight || msg == Msg_EventEdit_ResizeLeft
                                 ? QStringLiteral("resize event")
                                 : QStringLiteral("move event"),
                             Undo_Class::DataType_Project, -1, -1);
    // The loop's bound is taken at the start; each slot is read afresh when the loop comes to it.
    const int32_t last = alive ? static_cast<int32_t>(editor_.eventSlots_.size()) - 1 : -1;
    // Each message may delete the editor, shorten the slot list or change the selection, hence the
    // checks on every pass.
    for (int32_t s = 0; alive && s <= last; ++s) {
        if (s >= static_cast<int32_t>(editor_.eventSlots_.size()) || !IsSlotSelected(s))
            continue;
        const auto &es = editor_.eventSlots_[static_cast<size_t>(s)];
        MsgParametersClass p;
        p.EventID = es.EventObj->EventID();
        if (msg == Msg_EventEdit_MoveVertical) {
            p.ChangeChannel_SourceChannelID = es.ChannelClassID;
            // The target is limited to existing rows: row 5 plus 4 in a list of 8 gives 7.
            const int32_t k = rnd(Util_Clamp(editor_.FindChannelRow(es.ChannelClassID) + amount, 0,
                                             editor_.channelRowsCount_ - 1));
            if (k < 0 || k >= static_cast<int32_t>(editor_.channelRows_.size()))
                continue;
            p.ChangeChannel_DestChannelID = editor_.channelRows_[static_cast<size_t>(k)].ClassID;
        } else {
            p.wChannelClassID = es.ChannelClassID;
            if (msg == Msg_EventEdit_MoveHorizontal)
                p.Move_AddMS = amount;
            else
                p.Resize_AddMS = amount;
        }
        sendMsg(msg, p);
    }
    // Sent once after all the single moves.
    if (alive && msg == Msg_EventEdit_MoveHorizontal) {
        MsgParametersClass done;
        sendMsg(Msg_EventEdit_MoveDone, done);
    }
}

// Drops a drag without sending its edit, and returns the pictures to the project's state. With
// nothing armed it only resets flags and stops the timer, so calling it on each press is cheap.
void EditorMouse::CancelDrag()
{
    // Only a left-edge resize replaces the objects' events with copies, so only that case needs
    // the reload.
    if (resizeArmed_ && resizeEdge_ == 0)
        reloadEventObjsFromStore();
    if (resizeArmed_ || moveArmed_) {
        clearResizingFlags();
        editor_.PlaceAllEvents(false);
    }
    resizeArmed_ = resizeActive_ = moveArmed_ = moveActive_ = rowChangeActive_ = false;
    checkMouseStatusTimer_->stop();
}

// Ends a drag whose release never arrived here, for instance because another window took the
// mouse.
void EditorMouse::CheckMouseStatus()
{
    if (!Util_IsLeftMouseButtonDown())
        CancelDrag();
}

void EditorMouse::reloadEventObjsFromStore()
{
    const int32_t last = static_cast<int32_t>(editor_.eventSlots_.size()) - 1;
    // Tested against both the starting size and the current one, so slots added during the reload
    // are left out and removed ones are not read.
    for (int32_t s = 0; s <= last && s < static_cast<int32_t>(editor_.eventSlots_.size()); ++s) {
        const auto &es = editor_.eventSlots_[static_cast<size_t>(s)];
        if (es.InUse && es.EventObj)
            es.EventObj->Set_EventObj_From_CDC(static_cast<int32_t>(es.ChannelClassID));
    }
}

void EditorMouse::clearResizingFlags()
{
    // Goes through all slots rather than the selection, which may have changed since selectForDrag
    // set the flags.
    for (const auto &es : editor_.eventSlots_)
        if (es.InUse && es.EventObj)
            es.EventObj->setIsResizing(false);
}

// ---- Hover and click ----------------------------------------------------------------------------------

int32_t EditorMouse::FindEventSlotByObjID(int32_t objClassID) const
{
    for (size_t s = 0; s < editor_.eventSlots_.size(); ++s) {
        const auto &es = editor_.eventSlots_[s];
        if (es.InUse && es.EventObj && rnd(es.EventObj->ClassID()) == objClassID)
            return static_cast<int32_t>(s);
    }
    return -1;
}

// Accepts any slot number, including a stale or negative one, and asks the event object itself.
// The loops over copies of selectedSlots_ depend on this to skip entries that no longer hold.
bool EditorMouse::IsSlotSelected(int32_t slot) const
{
    if (slot < 0 || slot >= static_cast<int32_t>(editor_.eventSlots_.size()))
        return false;
    const auto &es = editor_.eventSlots_[static_cast<size_t>(slot)];
    return es.InUse && es.EventObj && es.EventObj->Selected();
}

void EditorMouse::SetHoverEvent(int32_t picIndex, int32_t x, int32_t y, const QPoint &screenPos)
{
    const EventPicture &pic = editor_.eventPic_[static_cast<size_t>(picIndex)];
    const int32_t s = pic.tag;
    if (s < 0 || s >= static_cast<int32_t>(editor_.eventSlots_.size()) || !editor_.eventSlots_[static_cast<size_t>(s)].EventObj)
        return;
    const int32_t id = rnd(editor_.eventSlots_[static_cast<size_t>(s)].EventObj->ClassID());
    // Still the same event, so the hover area computed on entry is kept.
    if (id == hoverEventObjID_)
        return;
    const int32_t previous = FindEventSlotByObjID(hoverEventObjID_);
    if (previous >= 0)
        editor_.eventSlots_[static_cast<size_t>(previous)].EventObj->Mouse_OutsideControlArea();
    // The part of the picture inside the rows area, at its full height, in screen pixels.
    const int32_t l = pic.box.left(), w = pic.box.width(), a = editor_.mainPic_->width();
    // The screen x of the visible left edge. For a picture starting left of the area, l + x is the
    // pointer's distance from the area's edge: l -50, x 80 and screen x 530 give 500.
    const int32_t left = l >= 0 ? screenPos.x() - x : screenPos.x() - (l + x);
    // The visible width is cut at the area's right edge: in an area of 400, a picture at 300 with
    // width 200 shows 100 pixels, and one at -50 with width 200 shows 150.
    int32_t right = 0;
    if (l >= 0)
        right = left + (l + w <= a ? w : a - l);
    else
        right = left + (l + w <= a ? w + l : a);
    const int32_t top = screenPos.y() - y;
    // Built from two corner points, so right() and bottom() return exactly the values given here.
    hoverArea_ = QRect(QPoint(left, top), QPoint(right, top + pic.box.height()));
    hoverEventObjID_ = id;
    checkInsideTimer_->start();
}

void EditorMouse::CheckMouseInsideArea()
{
    // Polls the cursor because the area receives no mouse moves once the pointer is over something
    // else.
    const QPoint cursor = corvanta::Ui().pointerState().cursorPos();
    // Bounds included.
    if (cursor.x() >= hoverArea_.left() && cursor.x() <= hoverArea_.right() && cursor.y() >= hoverArea_.top() &&
        cursor.y() <= hoverArea_.bottom())
        return;
    // Looked up by object ID, since the event may have changed slots or disappeared since the
    // hover began.
    const int32_t s = FindEventSlotByObjID(hoverEventObjID_);
    if (s >= 0)
        editor_.eventSlots_[static_cast<size_t>(s)].EventObj->Mouse_OutsideControlArea();
    checkInsideTimer_->stop();
    // Forgetting the ID lets the same event count as newly hovered when the pointer returns.
    hoverEventObjID_ = -1;
}

void EditorMouse::click(const Hit &hit)
{
    if (suppressNextClick_) {
        suppressNextClick_ = false;
        return;
    }
    const int32_t s = editor_.eventPic_[static_cast<size_t>(hit.pic)].tag;
    if (s < 0 || s >= static_cast<int32_t>(editor_.eventSlots_.size()) || !editor_.eventSlots_[static_cast<size_t>(s)].InUse)
        return;
    const std::shared_ptr<EvEd_EventsClass> object = editor_.eventSlots_[static_cast<size_t>(s)].EventObj;
    const double channel = editor_.eventSlots_[static_cast<size_t>(s)].ChannelClassID;
    bool cancel = false;
    const QPointer<EditorMouse> alive(this);
    object->Mouse_Click(cancel);
    // The object hears of clicks with either button, but only a left click goes on to select or
    // seek.
    if (!alive || cancel || lastClickButton_ != 1)
        return;
    // Read after the object's own click handler, so a selection change made there counts.
    const bool selected = object->Selected();
    bool seek = false;
    // With a modifier of 1 a click on an already selected event seeks, with 2 it never does, and
    // otherwise it seeks only if the event is the sole selected one. In all other cases the click
    // selects.
    if (lastClickShift_ == 1)
        seek = selected;
    else if (lastClickShift_ != 2)
        seek = selected && editor_.CountSelectedEvents() == 1;
    if (!seek) {
        MsgParametersClass p;
        p.EventID = object->EventID();
        p.SelectEvent_ShiftStatus = lastClickShift_;
        p.wChannelClassID = channel;
        sendMsg(Msg_SelectEvent, p);
        if (alive)
            editor_.DrawEventTimePosLines(rnd(editor_.playerTimePosMS_));
        return;
    }
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const bool playing = project && project->Player() && project->Player()->isPlaying();
    // A click does not move the position during playback, nor on an object that allows no position
    // line.
    if (!playing && object->AllowTimeposLine()) {
        const int32_t picLeft = editor_.eventPic_[static_cast<size_t>(hit.pic)].box.left();
        MsgParametersClass p;
        p.Player_Seek_AddTimeMS = NoValue;
        // Area pixel to project time: a picture at 100 clicked at x 50, with 10 ms per pixel and
        // the view starting at 2000 ms, gives 3500.
        p.Player_Seek_TimePosMS = rnd(rnd(picLeft + lastClickX_) * editor_.msPerPixel_ + editor_.viewStartMS_);
        sendMsg(Msg_Player_Seek, p);
    }
    if (alive)
        editor_.DrawEventTimePosLines(rnd(editor_.playerTimePosMS_));
}
