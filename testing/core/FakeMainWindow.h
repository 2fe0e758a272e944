// The main window for tests: records its set-up, enabled and focus calls and holds the jump-back
// toggle; `onClass_Initialize` lets a test do what the real window does there (register subscribers).
#pragma once

#include "seams/MainWindowSeam.h"

#include <functional>
#include <vector>

namespace testing_core {

class FakeMainWindow final : public corvanta::MainWindowSeam {
public:
    void Class_Initialize() override
    {
        ++initializeCalls;
        if (onClass_Initialize)
            onClass_Initialize();
    }
    void SetEnabled(bool enabled) override { enabledHistory.push_back(enabled); }
    bool SetFocus() override
    {
        ++focusCalls;
        return focusSucceeds;
    }
    bool JumpBackChecked() const override { return jumpBack; }
    void SetJumpBackChecked(bool checked) override { jumpBack = checked; }

    bool enabled() const { return enabledHistory.empty() || enabledHistory.back(); }

    int initializeCalls = 0;
    std::function<void()> onClass_Initialize;
    std::vector<bool> enabledHistory;
    int focusCalls = 0;
    bool focusSucceeds = true;
    bool jumpBack = false;
};

} // namespace testing_core
