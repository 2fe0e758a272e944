// Installing and removing the start-up module's fakes.
#include "FakeApp.h"

#include "app/AppSeams.h"

namespace testing_core {

// Hands the fakes to the global app after pointing four of them at one shared log, which they
// reach by raw pointer.
FakeApp::FakeApp()
{
    engine->log = &log;
    audio->log = &log;
    project->log = &log;
    program->log = &log;
    corvanta::AppSeams &app = corvanta::App();
    app.setEngine(engine);
    app.setAudioOutput(audio);
    app.setProject(project);
    app.setProgram(program);
    app.setDrawStyleFactory([] { return std::make_shared<FakeAppDrawStyle>(); });
}

FakeApp::~FakeApp()
{
    // Runs before the members are destroyed, so the log still exists during the reset.
    corvanta::App().reset();
}

} // namespace testing_core
