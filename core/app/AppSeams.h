// Where the start-up module finds the engine, the audio layer, the open project, the skin class and
// the program itself. Whatever is not installed is the real thing where core can reach it (the engine
// through its binding, the audio layer) and a stand-in where it cannot yet (no project to release, no
// skins, no window to show). Tests install fakes and put the defaults back with reset(). UI thread only.
#pragma once

#include "app/AppProjectSeam.h"
#include "app/AudioOutputSeam.h"
#include "app/DrawStyleSeam.h"
#include "app/EngineLifeSeam.h"
#include "app/ProgramSeam.h"

#include <functional>
#include <memory>

namespace corvanta {

class AppSeams {
public:
    using DrawStyleFactory = std::function<std::shared_ptr<DrawStyleSeam>()>;

    EngineLifeSeam &engine() const;
    AudioOutputSeam &audioOutput() const;
    AppProjectSeam &project() const;
    ProgramSeam &program() const;
    // Empty while no events editor is installed: the start-up then loads no skins.
    const DrawStyleFactory &drawStyleFactory() const { return drawStyleFactory_; }

    // Passing nullptr puts the default back.
    void setEngine(std::shared_ptr<EngineLifeSeam> seam) { engine_ = std::move(seam); }
    void setAudioOutput(std::shared_ptr<AudioOutputSeam> seam) { audioOutput_ = std::move(seam); }
    void setProject(std::shared_ptr<AppProjectSeam> seam) { project_ = std::move(seam); }
    void setProgram(std::shared_ptr<ProgramSeam> seam) { program_ = std::move(seam); }
    void setDrawStyleFactory(DrawStyleFactory factory) { drawStyleFactory_ = std::move(factory); }

    void reset() { *this = AppSeams(); }

private:
    std::shared_ptr<EngineLifeSeam> engine_;
    std::shared_ptr<AudioOutputSeam> audioOutput_;
    std::shared_ptr<AppProjectSeam> project_;
    std::shared_ptr<ProgramSeam> program_;
    DrawStyleFactory drawStyleFactory_;
};

// The program-wide registry.
AppSeams &App();

} // namespace corvanta
