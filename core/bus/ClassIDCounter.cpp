// The identifier counter: one double, touched only on the UI thread.
#include "bus/ClassIDCounter.h"

namespace {
double g_nextClassID = 0;
}

double Module1_NewClassID()
{
    const double id = g_nextClassID;
    g_nextClassID += 1;
    return id;
}

void Module1_ResetClassIDCounter()
{
    g_nextClassID = 0;
}
