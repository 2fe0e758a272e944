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

bool DoEvents_Running()
{
    return doEventsDepth > 0;
}
