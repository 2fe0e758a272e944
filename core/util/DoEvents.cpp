// DoEvents through the installed pump.
#include "util/DoEvents.h"

#include "seams/UiSeams.h"

void DoEvents()
{
    corvanta::Ui().eventPump().processEvents();
}
