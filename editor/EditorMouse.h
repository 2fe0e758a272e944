// The mouse of the editor's event pictures: what the event object under the cursor does not claim is
// handled here. A plain left press arms a drag; moving with the button held resizes the selected events
// from either edge, moves them in time or moves them to other rows, changing only the pictures (a live
// preview); the release commits the whole drag as one undo entry and one bus message per selected
// event. The hover (which event is under the cursor) and the click (select, add, toggle, or put the
// play position at the click) live here too.
//
// The engine sits in front of the rows area as an event filter and sees every mouse event of it.
//
// Re-entrancy: every bus send processes pending window messages, so mouse events and timer ticks run
// in the middle of a preview step or of the commit. A move that arrives while one runs is dropped; the
// commit takes its amounts and clears the drag state before its first send, so a press, release or
// cancel that arrives in the middle finds the engine idle and a drag is never half committed.
// UI thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstdint>

class EventsEditor_UserCtrl;
class QMouseEvent;
class QTimer;

class EditorMouse final : public QObject {
    Q_OBJECT

public:
    static constexpr int32_t EdgeZone = 4;
    static constexpr int32_t DeadZone = 2;
    static constexpr int32_t DirectionLock = 50;
    static constexpr int32_t NoValue = INT32_MIN;

    explicit EditorMouse(EventsEditor_UserCtrl &editor);

    // The state of the drag (read by tests).
    bool ResizeArmed() const { return resizeArmed_; }
    bool ResizeActive() const { return resizeActive_; }
    int32_t ResizeEdge() const { return resizeEdge_; }
    bool MoveArmed() const { return moveArmed_; }
    bool MoveActive() const { return moveActive_; }
    bool RowChangeActive() const { return rowChangeActive_; }
    int32_t MoveMode() const { return moveMode_; }
    bool MoveInDeadZone() const { return moveInDeadZone_; }
    int32_t MoveDeltaMS() const { return moveDeltaMS_; }
    int32_t RowChangeDelta() const { return rowChangeDelta_; }
    bool SuppressNextClick() const { return suppressNextClick_; }
    int32_t HoverEventObjID() const { return hoverEventObjID_; }
    QTimer *CheckMouseStatus_Timer() const { return checkMouseStatusTimer_; }
    QTimer *CheckMouseInsideArea_Timer() const { return checkInsideTimer_; }
    bool SizingCursorShown() const { return sizingCursor_; }

    // Ends a drag without a commit: pictures and data objects back to the project's state, nothing sent.
    void CancelDrag();
    // The check timer's tick: a drag whose left button is no longer held is cancelled.
    void CheckMouseStatus();
    // The hover timer's tick: the hover ends once the cursor has left the hovered rectangle.
    void CheckMouseInsideArea();
    // Makes the picture's event the hovered one (x, y in the picture, cursor at screenPos).
    void SetHoverEvent(int32_t picIndex, int32_t x, int32_t y, const QPoint &screenPos);
    int32_t FindEventSlotByObjID(int32_t objClassID) const;
    bool IsSlotSelected(int32_t slot) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Hit {
        int32_t slot = -1;
        int32_t pic = -1;
        double x = 0; // in the picture
        double y = 0;
        QPoint screen;
    };

    bool hitPressed(QMouseEvent *event, Hit &hit) const;
    bool dragStepRunning() const;
    bool passOn(int32_t kind, const Hit &hit, int32_t button, int32_t shift);
    void mouseDown(const Hit &hit, int32_t button, int32_t shift);
    void mouseMove(const Hit &hit, int32_t buttons, int32_t shift);
    void mouseUp(const Hit &hit, int32_t button, int32_t shift);
    void click(const Hit &hit);

    void selectForDrag(int32_t slot, bool resize);
    void resizeRight(int32_t slot, double x);
    void resizeLeft(int32_t slot, int32_t cx);
    void moveHorizontal(int32_t slot, double y, int32_t cx);
    void moveVertical(int32_t slot, double y, int32_t cy);
    void commitDrag();
    void reloadEventObjsFromStore();
    void clearResizingFlags();
    void showPreview(int32_t slot, int32_t pic);
    int32_t smallestPreviewWidth() const;
    void sendMsg(int32_t msg, class MsgParametersClass &p);

    EventsEditor_UserCtrl &editor_;
    QObject *area_ = nullptr; // the rows area, whose mouse events are filtered
    QTimer *checkMouseStatusTimer_ = nullptr;
    QTimer *checkInsideTimer_ = nullptr;
    int32_t pressedSlot_ = -1;
    bool sizingCursor_ = false;

    bool resizeArmed_ = false;
    bool resizeActive_ = false;
    int32_t resizeEdge_ = 0;
    int32_t dragStartX_ = 0, dragStartViewMS_ = 0, dragLastX_ = 0, dragLastViewMS_ = 0;
    int32_t resizeRightDeltaMS_ = 0, resizeLeftDeltaMS_ = 0;
    bool moveArmed_ = false;
    bool moveActive_ = false;
    bool rowChangeActive_ = false;
    int32_t moveMode_ = 0;
    bool moveInDeadZone_ = false;
    bool moveDirectionFixed_ = false;
    int32_t moveStartX_ = 0, moveStartViewMS_ = 0, moveLastX_ = 0, moveLastViewMS_ = 0;
    int32_t moveDeltaMS_ = 0;
    int32_t rowChangeStartTop_ = 0, rowChangeGrabOffsetY_ = 0;
    int32_t rowChangeMinDelta_ = 0, rowChangeMaxDelta_ = 0, rowChangeLastDelta_ = 0, rowChangeDelta_ = 0;
    bool insideMouseMove_ = false;

    int32_t lastClickButton_ = 0, lastClickShift_ = 0, lastClickX_ = 0, lastClickY_ = 0;
    bool suppressNextClick_ = false;
    int32_t hoverEventObjID_ = -1;
    QRect hoverArea_;
};
