// The fake add-audio-file dialog closes once, with the button the test chose.
#include "FakeAddAudioFile.h"

namespace testing_core {

void FakeAddAudioFile::finish(int32_t buttonClicked)
{
    if (isClosed)
        return;
    isClosed = true;
    if (closed)
        closed(buttonClicked);
}

} // namespace testing_core
