// The overview strip for tests: counts its per-project set-up; the hook can register a subscriber.
#pragma once

#include "seams/OverviewStripSeam.h"

#include <functional>

namespace testing_core {

class FakeOverviewStrip final : public corvanta::OverviewStripSeam {
public:
    void Initialize_Class() override
    {
        ++initializeCalls;
        if (onInitialize_Class)
            onInitialize_Class();
    }

    int initializeCalls = 0;
    std::function<void()> onInitialize_Class;
};

} // namespace testing_core
