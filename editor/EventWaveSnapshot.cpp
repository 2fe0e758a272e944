// The empty wave area and the overview factory.
#include "EventWaveSnapshot.h"

#include "UTIL_VirtualDC.h"


namespace {

// Keeps one process-wide overview factory, created on first use, and falls back to a plain filled
// area without it.
EventWaveSnapshotFactory &factory()
{
    static EventWaveSnapshotFactory f;
    return f;
}

} // namespace

void EmptyWaveSnapshot::Draw(UTIL_VirtualDC &surface, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t, int32_t, int32_t, int32_t)
{
    surface.FillArea(left, top, right, bottom, static_cast<uint32_t>(BackgroundColor));
}

void SetEventWaveSnapshotFactory(EventWaveSnapshotFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<EventWaveSnapshot> MakeEventWaveSnapshot()
{
    // A factory that returns null is treated like no factory, so callers get an object either way.
    if (factory())
        if (std::unique_ptr<EventWaveSnapshot> made = factory()())
            return made;
    return std::make_unique<EmptyWaveSnapshot>();
}
