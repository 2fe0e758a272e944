// The open project as the shut-down releases it: the release is logged and may run a test's check
// (for instance that the settings were already written).
#pragma once

#include "app/AppProjectSeam.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_core {

class FakeAppProject final : public corvanta::AppProjectSeam {
public:
    void releaseProject() override
    {
        if (log)
            log->push_back("release project");
        if (onRelease)
            onRelease();
    }

    std::function<void()> onRelease;
    std::vector<std::string> *log = nullptr;
};

} // namespace testing_core
