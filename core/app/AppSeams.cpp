// The registry of the start-up module's seams and the defaults used where nothing is installed.
#include "app/AppSeams.h"

#include "app/AulAudioOutput.h"
#include "app/TambrelEngineLife.h"

#include <cstdio>
#include <cstdlib>

namespace corvanta {

namespace {

class NoProject final : public AppProjectSeam {
public:
    void releaseProject() override {}
};

// Ending at once, as the Windows program's End did: no unload handlers, no static destructors. The
// engine's player thread may already run and would race with them.
class ProcessProgram final : public ProgramSeam {
public:
    void showMainWindow() override {}
    [[noreturn]] void endProgram(int exitCode) override
    {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
};

} // namespace

EngineLifeSeam &AppSeams::engine() const
{
    static TambrelEngineLife fallback;
    return engine_ ? *engine_ : fallback;
}

AudioOutputSeam &AppSeams::audioOutput() const
{
    static AulAudioOutput fallback;
    return audioOutput_ ? *audioOutput_ : fallback;
}

AppProjectSeam &AppSeams::project() const
{
    static NoProject fallback;
    return project_ ? *project_ : fallback;
}

ProgramSeam &AppSeams::program() const
{
    static ProcessProgram fallback;
    return program_ ? *program_ : fallback;
}

AppSeams &App()
{
    static AppSeams registry;
    return registry;
}

} // namespace corvanta
