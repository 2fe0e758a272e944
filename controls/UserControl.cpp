/*
 * Turns Qt mouse events into the holder's signals and derives Click from a press and the release
 * that follows, joined by the clickArmed_ flag.
 */
#include "UserControl.h"

#include "VbMouse.h"

#include <QMouseEvent>

UserControl::UserControl(QWidget *parent)
    : QWidget(parent)
{
}

void UserControl::mousePressEvent(QMouseEvent *event)
{
    // Armed before MouseDown is emitted, so a directly connected handler already runs with the
    // click pending.
    armClick(true);
    raiseMouseEvent(event);
}

void UserControl::mouseMoveEvent(QMouseEvent *event)
{
    raiseMouseEvent(event);
}

void UserControl::mouseReleaseEvent(QMouseEvent *event)
{
    raiseMouseEvent(event);
    clickOnRelease(event);
}

void UserControl::raiseMouseEvent(const QMouseEvent *event)
{
    const int16_t button = vbmouse::buttonOf(event);
    const int16_t mask = vbmouse::shift(event->modifiers());
    const float x = static_cast<float>(event->position().x());
    const float y = static_cast<float>(event->position().y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: emit MouseDown(button, mask, x, y); break;
    case QEvent::MouseMove: emit MouseMove(button, mask, x, y); break;
    default: emit MouseUp(button, mask, x, y); break;
    }
}

void UserControl::clickOnRelease(const QMouseEvent *event)
{
    // toPoint rounds: in a control 100 pixels wide, x = 99.6 becomes 100 and counts as outside.
    const bool click = clickArmed_ && rect().contains(event->position().toPoint());
    // Cleared before Click is emitted, so one press gives at most one click.
    clickArmed_ = false;
    if (click)
        emit Click();
}
