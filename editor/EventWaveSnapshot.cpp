// The empty wave area and the overview factory.
#include "EventWaveSnapshot.h"

#include <QColor>
#include <QPainter>

namespace {

EventWaveSnapshotFactory &factory()
{
    static EventWaveSnapshotFactory f;
    return f;
}

} // namespace

QColor bgrColor(int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void EmptyWaveSnapshot::Draw(QPainter &painter, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t,
                             int32_t, int32_t, int32_t)
{
    if (right > left && bottom > top)
        painter.fillRect(left, top, right - left, bottom - top, bgrColor(BackgroundColor));
}

void SetEventWaveSnapshotFactory(EventWaveSnapshotFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<EventWaveSnapshot> MakeEventWaveSnapshot()
{
    if (factory())
        if (std::unique_ptr<EventWaveSnapshot> made = factory()())
            return made;
    return std::make_unique<EmptyWaveSnapshot>();
}
