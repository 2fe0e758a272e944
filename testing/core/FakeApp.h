// Every seam of the start-up module replaced by a fake for the life of one test, with one shared log
// of the calls that matter for ordering (engine, audio layer, project release, program end). The real
// seams come back when it goes out of scope.
#pragma once

#include "FakeAppAudioOutput.h"
#include "FakeAppDrawStyle.h"
#include "FakeAppEngine.h"
#include "FakeAppProgram.h"
#include "FakeAppProject.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_core {

class FakeApp {
public:
    FakeApp();
    ~FakeApp();
    FakeApp(const FakeApp &) = delete;
    FakeApp &operator=(const FakeApp &) = delete;

    std::vector<std::string> log;
    std::shared_ptr<FakeAppEngine> engine = std::make_shared<FakeAppEngine>();
    std::shared_ptr<FakeAppAudioOutput> audio = std::make_shared<FakeAppAudioOutput>();
    std::shared_ptr<FakeAppProject> project = std::make_shared<FakeAppProject>();
    std::shared_ptr<FakeAppProgram> program = std::make_shared<FakeAppProgram>();
};

} // namespace testing_core
