// The audio browser for tests: counts what the project does to it; the test closes it as the user would.
#pragma once

#include "seams/AudioBrowserSeam.h"

#include <functional>

namespace testing_core {

class FakeAudioBrowser final : public corvanta::AudioBrowserSeam {
public:
    void Show() override { ++showCalls; }
    void SetFocus() override { ++focusCalls; }
    void Unload() override;
    // The user closes the window.
    void userCloses() { Unload(); }

    std::function<void()> closed;
    int showCalls = 0, focusCalls = 0, unloadCalls = 0;
};

} // namespace testing_core
