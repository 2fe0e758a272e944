// Closing the fake audio browser tells the project, as the real window does.
#include "FakeAudioBrowser.h"

namespace testing_core {

void FakeAudioBrowser::Unload()
{
    ++unloadCalls;
    if (closed)
        closed();
}

} // namespace testing_core
