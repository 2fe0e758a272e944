// Qt's processEvents behind the EventPump seam, and the gap that keeps a long delivery from polling the
// window system once per subscriber.
#include "util/QtEventPump.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

namespace corvanta {

QtEventPump::QtEventPump(Clock clock)
    : clock_(std::move(clock))
{
}

int64_t QtEventPump::now() const
{
    if (clock_)
        return clock_();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void QtEventPump::processEvents()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    // Deferred deletes are not run inside a nested processEvents, which keeps objects released with
    // deleteLater alive for the frames still running on them.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ran_ = true;
    lastEnd_ = now();
}

void QtEventPump::processEventsInDelivery()
{
    // Each run of the loop polls the window system and walks every event source; a delivery to two
    // hundred subscribers would do that two hundred times within a millisecond or two, and adding a
    // hundred channels (each with its solo refresh to every channel) a million times.
    if (ran_ && now() - lastEnd_ < DeliveryGapNs)
        return;
    processEvents();
}

} // namespace corvanta
