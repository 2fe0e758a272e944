// Qt's processEvents behind the EventPump seam.
#include "util/QtEventPump.h"

#include <QCoreApplication>
#include <QThread>

namespace corvanta {

void QtEventPump::processEvents()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    // Deferred deletes are not run inside a nested processEvents, which keeps objects released with
    // deleteLater alive for the frames still running on them.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace corvanta
