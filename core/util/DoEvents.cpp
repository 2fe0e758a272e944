// DoEvents through the installed pump.
#include "util/DoEvents.h"

#include "seams/UiSeams.h"

namespace {

// Nesting depth of DoEvents (UI thread only).
int doEventsDepth = 0;

} // namespace

void DoEvents()
{
    struct Depth {
        Depth() { ++doEventsDepth; }
        ~Depth() { --doEventsDepth; }
    } depth;
    corvanta::Ui().eventPump().processEvents();
}

void DoEvents_InDelivery()
{
    struct Depth {
        Depth() { ++doEventsDepth; }
        ~Depth() { --doEventsDepth; }
    } depth;
    corvanta::Ui().eventPump().processEventsInDelivery();
}

bool DoEvents_Running()
{
    return doEventsDepth > 0;
}
