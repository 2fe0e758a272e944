// The engine's life calls for tests: version answers from a script (1001 once the script is used up),
// a switch that makes every call fail as a library that cannot be loaded does, and a record of the
// calls in the shared log.
#pragma once

#include "app/EngineLifeSeam.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_core {

class FakeAppEngine final : public corvanta::EngineLifeSeam {
public:
    int32_t GetDLLVersion() override
    {
        note("GetDLLVersion");
        failIfMissing();
        if (versions.empty())
            return 1001;
        const int32_t answer = versions.front();
        versions.pop_front();
        return answer;
    }
    void initdata() override
    {
        note("initdata");
        failIfMissing();
    }
    void freedata() override
    {
        note("freedata");
        failIfMissing();
    }

    std::deque<int32_t> versions;
    bool libraryMissing = false;
    std::vector<std::string> *log = nullptr;

private:
    void note(const char *call)
    {
        if (log)
            log->push_back(call);
    }
    void failIfMissing()
    {
        if (libraryMissing)
            throw std::runtime_error("cannot load libtambrel.so");
    }
};

} // namespace testing_core
