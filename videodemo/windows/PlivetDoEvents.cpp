/*
 * Runs Qt's pending events while user input stays queued.
 */
#include "windows/PlivetDoEvents.h"

#include <QCoreApplication>

namespace plivet {

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace plivet
