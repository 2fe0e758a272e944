#include "OwnedWindow.h"

#include <QWidget>
#include <QWindow>

void SetOwnerWindow(QWidget *window, QWidget *owner)
{
    if (!window || !owner)
        return;
    QWidget *top = owner->window();
    if (top == window)
        return;
    // The windows' platform handles carry the relation; both are made now if they were not yet shown.
    top->winId();
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(top->windowHandle());
}
