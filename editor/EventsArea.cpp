// Painting the rows area and handing the mouse to the event objects.
#include "EventsArea.h"

#include "EditorColors.h"
#include "EventsEditor_UserCtrl.h"
#include "MouseCodes.h"

#include "DisabledLook.h"

#include "util/NoneValue.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

EventsArea::EventsArea(EventsEditor_UserCtrl &editor, QWidget *parent)
    : QWidget(parent)
    , editor_(editor)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgrColor(EventsEditor_UserCtrl::MainPicBackColor));
    setPalette(pal);
    setMouseTracking(true);
    setAcceptDrops(true);
}

QRect EventsArea::titleRect(int32_t row) const
{
    const QString title = row < editor_.RowTitles().size() ? editor_.RowTitles().at(row) : QString();
    const QFontMetrics metrics(font());
    return QRect(0, editor_.RowHeight() * row, metrics.horizontalAdvance(title), metrics.height());
}

void EventsArea::paintEvent(QPaintEvent *event)
{
    const QRect dirty = event->rect();
    if (isEnabled()) {
        QPainter p(this);
        paintContent(p, dirty);
        return;
    }
    // Under a dialog the area fades over its background, which stays. Drawn see-through one by one,
    // events that lie on each other (and a row's title under an event) would show through each other;
    // so everything is drawn as when enabled, into one picture, and that picture is faded as a whole.
    const qreal ratio = devicePixelRatioF();
    QImage picture((QSizeF(dirty.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter content(&picture);
        content.setFont(font());
        content.translate(-dirty.topLeft());
        paintContent(content, dirty);
    }
    QPainter p(this);
    p.setOpacity(disabledlook::Opacity);
    p.drawImage(dirty.topLeft(), picture);
}

void EventsArea::paintContent(QPainter &p, const QRect &dirty) const
{
    const int32_t rows = editor_.ChannelRows_Count();
    // Titles and division lines lie under the event pictures.
    p.setPen(bgrColor(TitleTextColor));
    for (int32_t i = 0; i < rows && i < editor_.RowTitles().size(); ++i) {
        const QRect r = titleRect(i);
        if (!r.intersects(dirty))
            continue;
        p.fillRect(r, bgrColor(TitleBackColor));
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, editor_.RowTitles().at(i));
    }
    p.setPen(bgrColor(DivisionLineColor));
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t y = (i + 1) * editor_.RowHeight();
        p.drawLine(0, y, width(), y);
    }
    p.setPen(bgrColor(TimePosLineColor));
    if (editor_.TimePosLineX() != NoneValue)
        p.drawLine(editor_.TimePosLineX(), 0, editor_.TimePosLineX(), height());

    std::vector<const EventPicture *> shown;
    for (int32_t i : editor_.visiblePics_) {
        const EventPicture &pic = editor_.eventPic_[static_cast<size_t>(i)];
        if (pic.box.intersects(dirty))
            shown.push_back(&pic);
    }
    std::sort(shown.begin(), shown.end(), [](const EventPicture *a, const EventPicture *b) { return a->zOrder < b->zOrder; });
    p.setPen(Qt::black);
    for (const EventPicture *pic : shown) {
        const auto &slot = editor_.eventSlots_[static_cast<size_t>(pic->tag)];
        const EvEd_EventsClass *object = slot.EventObj.get();
        if (!object || !object->SurfaceValid())
            continue;
        p.save();
        p.setClipRect(pic->box);
        const int32_t left = pic->box.left() + std::min(object->VisibleStartX(), 100);
        p.drawImage(left, pic->box.top(), object->Surface().image());
        if (object->LineX() != NoneValue) {
            const QRect inner = object->InnerArea();
            p.drawLine(left + object->LineX(), pic->box.top() + inner.top(), left + object->LineX(),
                       pic->box.top() + inner.bottom());
        }
        p.restore();
    }
}

bool EventsArea::toSurface(int32_t s, const QPoint &point, int32_t &surfaceX, int32_t &surfaceY) const
{
    if (s < 0 || s >= static_cast<int32_t>(editor_.eventSlots_.size()))
        return false;
    const auto &slot = editor_.eventSlots_[static_cast<size_t>(s)];
    if (!slot.InUse || !slot.EventObj || slot.pic < 0)
        return false;
    const EventPicture &pic = editor_.eventPic_[static_cast<size_t>(slot.pic)];
    // The surface lands at the picture's x min(VisibleStartX, 100) (the picture starts at -100 at most).
    surfaceX = point.x() - pic.box.left() - std::min(slot.EventObj->VisibleStartX(), 100);
    surfaceY = point.y() - pic.box.top();
    return true;
}

int32_t EventsArea::hit(const QPoint &point, int32_t &surfaceX, int32_t &surfaceY) const
{
    const int32_t s = editor_.SlotAt(point);
    return toSurface(s, point, surfaceX, surfaceY) ? s : -1;
}

void EventsArea::leaveHovered()
{
    if (hoverSlot_ < 0 || hoverSlot_ >= static_cast<int32_t>(editor_.eventSlots_.size()))
        return;
    if (const std::shared_ptr<EvEd_EventsClass> object = editor_.eventSlots_[static_cast<size_t>(hoverSlot_)].EventObj)
        object->Mouse_OutsideControlArea();
    hoverSlot_ = -1;
}

void EventsArea::mousePressEvent(QMouseEvent *event)
{
    int32_t x = 0, y = 0;
    pressedSlot_ = hit(event->position().toPoint(), x, y);
    if (pressedSlot_ < 0)
        return;
    const std::shared_ptr<EvEd_EventsClass> object = editor_.eventSlots_[static_cast<size_t>(pressedSlot_)].EventObj;
    bool cancel = false;
    object->Mouse_MouseDown(vbButton(event->button()), vbShift(event->modifiers()), x, y, cancel);
}

void EventsArea::mouseMoveEvent(QMouseEvent *event)
{
    int32_t x = 0, y = 0;
    // While a button is held the pressed event keeps the mouse, as a captured picture would.
    int32_t s = hit(event->position().toPoint(), x, y);
    if (event->buttons() != Qt::NoButton && pressedSlot_ >= 0 && s != pressedSlot_ &&
        toSurface(pressedSlot_, event->position().toPoint(), x, y))
        s = pressedSlot_;
    if (s != hoverSlot_)
        leaveHovered();
    hoverSlot_ = s;
    if (s < 0)
        return;
    const std::shared_ptr<EvEd_EventsClass> object = editor_.eventSlots_[static_cast<size_t>(s)].EventObj;
    bool cancel = false;
    object->Mouse_MouseMove(vbButtons(event->buttons()), vbShift(event->modifiers()), x, y, cancel);
}

void EventsArea::mouseReleaseEvent(QMouseEvent *event)
{
    const int32_t s = pressedSlot_;
    pressedSlot_ = -1;
    int32_t x = 0, y = 0;
    if (!toSurface(s, event->position().toPoint(), x, y))
        return;
    const auto &slot = editor_.eventSlots_[static_cast<size_t>(s)];
    const std::shared_ptr<EvEd_EventsClass> object = slot.EventObj;
    const bool overPicture = editor_.eventPic_[static_cast<size_t>(slot.pic)].box.contains(event->position().toPoint());
    bool cancel = false;
    object->Mouse_MouseUp(vbButton(event->button()), vbShift(event->modifiers()), x, y, cancel);
    // The click follows the release of either button, over the picture that was pressed.
    if (overPicture) {
        bool clickCancel = false;
        object->Mouse_Click(clickCancel);
    }
}

void EventsArea::leaveEvent(QEvent *event)
{
    leaveHovered();
    QWidget::leaveEvent(event);
}

void EventsArea::dragEnterEvent(QDragEnterEvent *event)
{
    // What is dragged is tested only when it is dropped.
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void EventsArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void EventsArea::dropEvent(QDropEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    // The list is copied: the drop's data belongs to the drag, which ends when this returns.
    const QList<QUrl> urls = event->mimeData()->urls();
    editor_.mainPic_OLEDragDrop(urls, event->position().toPoint());
}
