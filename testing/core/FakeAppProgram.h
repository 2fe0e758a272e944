// The program as the start-up module sees it, for tests: showing the main window is counted, and
// ending the program is recorded and returns, so the start-up returns instead of ending the test.
#pragma once

#include "app/ProgramSeam.h"

#include <string>
#include <vector>

namespace testing_core {

class FakeAppProgram final : public corvanta::ProgramSeam {
public:
    void showMainWindow() override { ++mainWindowShown; }
    void endProgram(int exitCode) override
    {
        exitCodes.push_back(exitCode);
        if (log)
            log->push_back("end program");
    }

    bool ended() const { return !exitCodes.empty(); }

    int mainWindowShown = 0;
    std::vector<int> exitCodes;
    std::vector<std::string> *log = nullptr;
};

} // namespace testing_core
