// The editor's rows area: one widget that paints the row titles, the division lines, the shown event
// pictures (each event object's surface where its picture lies) with their play-position lines, and the
// play cursor; and that hands the mouse to the event object under it, found in the list of shown
// pictures. Files dropped on it go to the editor.
#pragma once

#include <QWidget>

#include <cstdint>

class EventsEditor_UserCtrl;
class QPainter;

class EventsArea final : public QWidget {
    Q_OBJECT

public:
    static constexpr int32_t TitleBackColor = 0xD0D0D0;
    static constexpr int32_t TitleTextColor = 0x404040;
    static constexpr int32_t DivisionLineColor = 0x808080;
    static constexpr int32_t TimePosLineColor = 0xFF0000;

    EventsArea(EventsEditor_UserCtrl &editor, QWidget *parent);

    // The rectangle of a row's title label (auto-sized to its text).
    QRect titleRect(int32_t row) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Files dragged from a file manager: accepted as a copy, handed to the editor on the drop.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Titles, division lines, the play cursor and the event pictures in their stacking order, in the
    // enabled look, within `dirty`.
    void paintContent(QPainter &p, const QRect &dirty) const;
    // The slot under the point and the point in that event's surface coordinates.
    int32_t hit(const QPoint &point, int32_t &surfaceX, int32_t &surfaceY) const;
    // The point in the surface coordinates of the event a slot shows; false when it shows none.
    bool toSurface(int32_t slot, const QPoint &point, int32_t &surfaceX, int32_t &surfaceY) const;
    void leaveHovered();

    EventsEditor_UserCtrl &editor_;
    int32_t pressedSlot_ = -1;
    int32_t hoverSlot_ = -1;
};
