// The overview strip's mouse: the labels' press, move, release and click (selecting an event, dragging
// the selected events in time) and the strip's own (scrolling the editor, the cursor line and its time
// text, the highlighted mark). Qt's events are routed the way separate label windows would receive
// them: a press goes to the topmost label under the cursor, or to the strip, which then keeps the mouse
// until the last button is released.
#include "EventsSmallView.h"

#include "EventsEditor_UserCtrl.h"
#include "MouseCodes.h"

#include "bus/Messages.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"
#include "util/DoEvents.h"
#include "util/UtilTime.h"
#include "vb/Rounding.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>

#include <cmath>
#include <cstdlib>

namespace {

// Rounds a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The pixel and millisecond
// values below go through here, so a preview and the final move round alike.
int32_t rnd(double v)
{
    return static_cast<int32_t>(vb::RoundHalfEven(v));
}

// Clears a re-entrancy flag on every way out of a handler.
class BusyFlag {
public:
    // The flag must be tested before this object is built: the destructor clears it
    // unconditionally, so a nested object would end the outer handler's protection early.
    explicit BusyFlag(bool &flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &flag_;
};

} // namespace

int32_t EventsSmallView::LabelAt(const QPoint &point)
{
    // Must run before the loop, because a rebuild can change both the stacking order and the
    // labels it indexes.
    flushRebuild();
    // The stacking list runs from bottom to top, so walking it backwards makes the first hit the
    // topmost label.
    for (auto at = stacking_.rbegin(); at != stacking_.rend(); ++at) {
        const int32_t i = *at;
        const Label &label = labels_[static_cast<size_t>(i)];
        if (label.Visible && label.Width > 0 && QRect(label.Left, label.Top, label.Width, labelHeight_).contains(point))
            return i;
    }
    return -1;
}

// ---- A label ----------------------------------------------------------------------------------------

void EventsSmallView::EventLabel_MouseDown(int32_t, int32_t, int32_t, double X, double)
{
    labelDragActive_ = false;
    // Arms a drag with the press position inside the label. Any button arms it, but the move
    // handler goes on only for the left one.
    labelDragStartX_ = rnd(X);
    dragLastScreenX_ = -1;
}

void EventsSmallView::EventLabel_MouseMove(int32_t, int32_t Button, int32_t, double X, double, int32_t screenX)
{
    // Button is a mask here: left and right held together give 3, which does not drag. The busy
    // flag drops moves that arrive while DoEvents below is still processing an earlier one.
    if (labelDragStartX_ == NoLabelDrag || labelMoveBusy_ || Button != 1)
        return;
    const BusyFlag busy(labelMoveBusy_);
    if (!labelDragActive_) {
        // Strictly more than 4 px; the distance then counts from here, in screen pixels.
        if (std::abs(X - labelDragStartX_) > DragThresholdPx) {
            // After a press at 10, a move to 14 does nothing and a move to 15 starts the drag.
            // This step only sets the origin and sends no preview. Screen pixels are used from
            // here on because a position within the label would shift as the label itself moves.
            labelDragActive_ = true;
            dragStartScreenX_ = screenX;
            dragLastScreenX_ = screenX;
        }
        return;
    }
    if (screenX == dragLastScreenX_)
        return;
    const QPointer<EventsSmallView> alive(this);
    MsgParametersClass p;
    // The offset is the total since the drag began, not the step since the last move: 30 pixels at
    // 0.05 pixels per ms give 600 ms.
    p.Move_AddMS = rnd((screenX - dragStartScreenX_) / PixelsPerMS());
    // The live preview is the one message delivered without processing window messages.
    send(Msg_EvEdPriv_MovePreview, p, false);
    DoEvents();
    // Recorded once the preview is out, so it holds the last previewed position, from which the
    // release computes the final move.
    if (alive)
        dragLastScreenX_ = screenX;
}

void EventsSmallView::EventLabel_MouseUp(int32_t, int32_t, int32_t Shift, double, double)
{
    // Kept for the click, which comes after the release and carries no Shift state of its own.
    lastLabelShift_ = Shift;
    suppressLabelClick_ = false;
    if (!labelDragActive_)
        return;
    const std::shared_ptr<ProjectFile_Class> project = CurrentProject();
    const QPointer<EventsSmallView> alive(this);
    // Added before the first move message, so one entry covers the whole group.
    if (project)
        project->Undo()->AddUndo(QStringLiteral("move event"), Undo_Class::DataType_Project, -1, -1);
    if (!alive)
        return;
    MsgParametersClass p;
    // Uses the last previewed position rather than the release's own, so the events land where the
    // preview showed them.
    p.Move_AddMS = rnd((dragLastScreenX_ - dragStartScreenX_) / PixelsPerMS());
    // The table may be rebuilt by a message processed in between: the bound is re-read on each step.
    const size_t count = labels_.size();
    for (size_t i = 0; alive && i < count && i < labels_.size(); ++i) {
        // Labels are reused, so one that is hidden or lies beyond the table's upper bound stands
        // for no event.
        if (!labels_[i].Visible || static_cast<int32_t>(i) > shownEventsUBound_)
            continue;
        // Copied, because sending the message can rebuild the table and invalidate a reference
        // into it.
        const ShownEvent entry = shownEvents_[i];
        // The selection decides what moves; the label that was dragged gets no special treatment.
        if (!eventSelected(entry))
            continue;
        p.EventID = rnd(entry.EventID);
        p.wChannelClassID = entry.ChannelClassID;
        send(Msg_EventEdit_MoveHorizontal, p);
    }
    if (!alive)
        return;
    MsgParametersClass done;
    send(Msg_EventEdit_MoveDone, done);
    if (!alive)
        return;
    // The release handler may raise a click right after this, which would otherwise change the
    // selection at the end of a drag. The next release clears the flag again.
    suppressLabelClick_ = true;
    labelDragStartX_ = NoLabelDrag;
}

void EventsSmallView::EventLabel_Click(int32_t Index)
{
    if (suppressLabelClick_)
        return;
    flushRebuild();
    if (Index < 0 || Index > shownEventsUBound_)
        return;
    const ShownEvent &entry = shownEvents_[static_cast<size_t>(Index)];
    MsgParametersClass p;
    p.EventID = rnd(entry.EventID);
    p.SelectEvent_ShiftStatus = lastLabelShift_;
    p.wChannelClassID = entry.ChannelClassID;
    send(Msg_SelectEvent, p);
}

// ---- The strip itself -------------------------------------------------------------------------------

void EventsSmallView::UserControl_MouseDown(int32_t, int32_t, double X, double)
{
    viewDragOffset_ = 0;
    // A press inside the view rectangle keeps the grabbed point under the mouse. With the left
    // edge at 100 and a press at 130 the offset is -30, so a move to 150 scrolls to the time at
    // pixel 120. A press elsewhere leaves 0, and the scroll goes to the time under the mouse
    // itself.
    if (viewArea_.left() <= X && X <= viewArea_.left() + viewArea_.width())
        viewDragOffset_ = rnd(viewArea_.left() - X);
}

void EventsSmallView::UserControl_MouseMove(int32_t Button, int32_t, double X, double)
{
    if (stripMoveBusy_)
        return;
    const BusyFlag busy(stripMoveBusy_);
    const double ppm = PixelsPerMS();
    cursorLineX_ = rnd(X);
    cursorCaption_ = Util_MSToTimeString(rnd(X / ppm));
    UpdateMarks(rnd(X / ppm));
    // Moves without the left button still update the cursor line, time text and marks above, but
    // do not scroll.
    if (Button == 1 && X != lastStripDragX_) {
        const QPointer<EventsSmallView> alive(this);
        MsgParametersClass p;
        p.Timepos = (X + viewDragOffset_) / ppm;
        send(Msg_EvEdPriv_ScrollTo, p);
        if (alive)
            lastStripDragX_ = rnd(X);
    }
}

void EventsSmallView::UserControl_MouseUp(int32_t Button, int32_t, double X, double)
{
    // The press itself sends no scroll, so for a plain click this release is what moves the
    // editor.
    if (Button != 1)
        return;
    const QPointer<EventsSmallView> alive(this);
    MsgParametersClass p;
    p.Timepos = (X + viewDragOffset_) / PixelsPerMS();
    send(Msg_EvEdPriv_ScrollTo, p);
    if (alive)
        lastStripDragX_ = -1;
}

// ---- Qt's events --------------------------------------------------------------------------------------

void EventsSmallView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // A further button while one is held goes where the first one went.
    if (mouseOwner_ == NoMouse || (event->buttons() & ~event->button()) == Qt::NoButton) {
        const int32_t label = LabelAt(point);
        // Remembered so that a drag goes on reaching the same label after the pointer has left it.
        mouseOwner_ = label >= 0 ? label : StripHasMouse;
        clickLabel_ = label;
    }
    const int32_t button = vbButton(event->button());
    const int32_t shift = vbShift(event->modifiers());
    if (mouseOwner_ >= 0 && static_cast<size_t>(mouseOwner_) < labels_.size())
        EventLabel_MouseDown(mouseOwner_, button, shift, event->position().x() - labels_[static_cast<size_t>(mouseOwner_)].Left,
                             event->position().y() - labels_[static_cast<size_t>(mouseOwner_)].Top);
    else
        UserControl_MouseDown(button, shift, event->position().x(), event->position().y());
}

void EventsSmallView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    int32_t target = mouseOwner_;
    // With no button held the target is whatever lies under the pointer. A label ignores such
    // moves, so the cursor line stays put while the mouse hovers over one.
    if (event->buttons() == Qt::NoButton || target == NoMouse) {
        const int32_t label = LabelAt(point);
        target = label >= 0 ? label : StripHasMouse;
    }
    const int32_t buttons = vbButtons(event->buttons());
    const int32_t shift = vbShift(event->modifiers());
    if (target >= 0 && static_cast<size_t>(target) < labels_.size()) {
        const Label &label = labels_[static_cast<size_t>(target)];
        EventLabel_MouseMove(target, buttons, shift, event->position().x() - label.Left, event->position().y() - label.Top,
                             static_cast<int32_t>(std::lround(event->globalPosition().x())));
    } else {
        UserControl_MouseMove(buttons, shift, event->position().x(), event->position().y());
    }
}

void EventsSmallView::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before it is cleared below; the handlers can process further events, which must already
    // find the mouse free once the last button is up.
    const int32_t owner = mouseOwner_;
    if (event->buttons() == Qt::NoButton)
        mouseOwner_ = NoMouse;
    const int32_t button = vbButton(event->button());
    const int32_t shift = vbShift(event->modifiers());
    if (owner >= 0 && static_cast<size_t>(owner) < labels_.size()) {
        const QPointer<EventsSmallView> alive(this);
        const Label &label = labels_[static_cast<size_t>(owner)];
        EventLabel_MouseUp(owner, button, shift, event->position().x() - label.Left, event->position().y() - label.Top);
        // The release can rebuild the labels, so the index is checked again and the label fetched
        // anew instead of using the earlier reference.
        if (!alive || static_cast<size_t>(owner) >= labels_.size())
            return;
        // The click follows the release of either button over the label that was pressed.
        const Label &after = labels_[static_cast<size_t>(owner)];
        const bool over = QRect(after.Left, after.Top, after.Width, labelHeight_).contains(event->position().toPoint());
        if (clickLabel_ == owner && over) {
            // Cleared first, so one press yields at most one click even if a second button is
            // released later.
            clickLabel_ = -1;
            EventLabel_Click(owner);
        }
    } else if (owner == StripHasMouse) {
        UserControl_MouseUp(button, shift, event->position().x(), event->position().y());
    }
}

bool EventsSmallView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        QString tip;
        const int32_t label = LabelAt(help->pos());
        if (label >= 0) {
            tip = labels_[static_cast<size_t>(label)].Caption;
        } else {
            uint64_t top = 0;
            // A label takes precedence over the marks. Among overlapping marks the highest ZOrder
            // wins, and the >= lets a mark with ZOrder 0 count too.
            for (const MarkLabel &mark : markLabels_)
                if (mark.Visible && mark.ZOrder >= top && QRect(mark.Left, mark.Top, mark.Width, mark.Height).contains(help->pos())) {
                    top = mark.ZOrder;
                    tip = mark.ToolTip;
                }
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}
