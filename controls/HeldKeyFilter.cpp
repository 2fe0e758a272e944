// The application-wide filter that turns X11's release/press pairs of a held key into repeated presses
// and one release. See HeldKeyFilter.h. UI thread only.
#include "HeldKeyFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace {

QPointer<HeldKeyFilter> &theFilter()
{
    static QPointer<HeldKeyFilter> filter;
    return filter;
}

bool isKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

} // namespace

HeldKeyFilter::HeldKeyFilter(QObject *parent) : QObject(parent)
{
    setScheduler(nullptr);
}

HeldKeyFilter &HeldKeyFilter::install()
{
    QPointer<HeldKeyFilter> &filter = theFilter();
    if (!filter) {
        filter = new HeldKeyFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    return *filter;
}

bool HeldKeyFilter::isRepeat(const QKeyEvent &event)
{
    if (event.isAutoRepeat())
        return true;
    const HeldKeyFilter *filter = theFilter();
    return filter && filter->repeatsHeldKey(event);
}

int HeldKeyFilter::physicalKey(const QKeyEvent &event)
{
    // Key codes are negative, so that they never meet Qt's key numbers (events made by a program, a
    // test among them, carry no key code).
    if (event.nativeScanCode() != 0)
        return -static_cast<int>(event.nativeScanCode());
    return event.key();
}

void HeldKeyFilter::setScheduler(Scheduler scheduler)
{
    if (scheduler) {
        scheduler_ = std::move(scheduler);
        return;
    }
    scheduler_ = [this](std::function<void()> deliver) { QTimer::singleShot(ReleaseWaitMs, this, std::move(deliver)); };
}

void HeldKeyFilter::deliverHeld()
{
    if (!held_.empty())
        deliverUpTo(held_.back().serial);
}

bool HeldKeyFilter::isHeldBack(int key) const
{
    return std::any_of(held_.begin(), held_.end(), [key](const HeldRelease &r) { return r.key == key; });
}

bool HeldKeyFilter::repeatsHeldKey(const QKeyEvent &event) const
{
    if (event.type() == QEvent::KeyRelease)
        return false;
    const int key = physicalKey(event);
    return isHeldBack(key) || std::find(repeating_.begin(), repeating_.end(), key) != repeating_.end();
}

void HeldKeyFilter::hold(QObject *receiver, const QKeyEvent &release)
{
    const uint64_t serial = nextSerial_++;
    held_.push_back(HeldRelease{serial, physicalKey(release), receiver, std::unique_ptr<QKeyEvent>(release.clone())});
    scheduler_([this, serial] { deliverUpTo(serial); });
}

void HeldKeyFilter::deliverUpTo(uint64_t serial)
{
    // One at a time from the front: a delivery may pump events (the bus does), and a key pressed then
    // adds to or delivers from the list itself.
    while (!held_.empty() && held_.front().serial <= serial) {
        HeldRelease release = std::move(held_.front());
        held_.erase(held_.begin());
        // Sent, not spontaneous: this filter lets it through.
        if (release.receiver)
            QCoreApplication::sendEvent(release.receiver, release.event.get());
    }
}

bool HeldKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate) {
        // The releases of keys held while another program takes the keyboard never come here.
        deliverHeld();
        repeating_.clear();
        return false;
    }
    if (!isKeyEvent(type))
        return false;
    const auto &key = *static_cast<const QKeyEvent *>(event);
    const int physical = physicalKey(key);

    if (type == QEvent::KeyRelease) {
        // Qt hands a key first to the window, then to its focus widget: the widget's is the one held.
        // Releases this filter delivers itself are sent, not spontaneous.
        if (!watched->isWidgetType() || !event->spontaneous())
            return false;
        repeating_.erase(std::remove(repeating_.begin(), repeating_.end(), physical), repeating_.end());
        if (key.isAutoRepeat())
            return false; // Qt saw the pair; handlers pass over it
        // The releases held before this one go first, so that keys keep their order.
        deliverHeld();
        hold(watched, key);
        return true;
    }

    // A press, or the shortcut check that comes before it.
    if (isHeldBack(physical)) {
        held_.erase(std::remove_if(held_.begin(), held_.end(), [physical](const HeldRelease &r) { return r.key == physical; }),
                    held_.end());
        if (std::find(repeating_.begin(), repeating_.end(), physical) == repeating_.end())
            repeating_.push_back(physical);
        return false;
    }
    // Another key: what was let go before it is delivered before it.
    deliverHeld();
    return false;
}
