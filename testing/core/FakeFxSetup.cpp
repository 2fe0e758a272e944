// Unloading the fake effect setup reports its channel, as the real window does.
#include "FakeFxSetup.h"

namespace testing_core {

void FakeFxSetup::Unload()
{
    ++unloadCalls;
    if (unloaded)
        unloaded(channel);
}

} // namespace testing_core
