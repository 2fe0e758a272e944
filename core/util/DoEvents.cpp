// DoEvents through the installed pump.
#include "util/DoEvents.h"

#include "seams/UiSeams.h"

namespace {

// Nesting depth of DoEvents (UI thread only).
int doEventsDepth = 0;

// Counts one DoEvents for as long as it runs.
struct DepthScope {
    DepthScope() { ++doEventsDepth; }
    ~DepthScope() { --doEventsDepth; }
    DepthScope(const DepthScope &) = delete;
    DepthScope &operator=(const DepthScope &) = delete;
};

} // namespace

void DoEvents()
{
    const DepthScope depth;
    corvanta::Ui().eventPump().processEvents();
}

void DoEvents_InDelivery()
{
    const DepthScope depth;
    corvanta::Ui().eventPump().processEventsInDelivery();
}

bool DoEvents_Running()
{
    return doEventsDepth > 0;
}
