// The engine library as the program's start and end see it: the version query that first loads it,
// and the calls that start and stop its player thread. The program reaches the real library through
// the binding (TambrelEngineLife); tests give scripted answers. A library that cannot be loaded, or
// lacks one of these functions, throws from the call (a std::exception), which the start-up turns into
// its "Error loading Tambrel.dll" box.
#pragma once

#include <cstdint>

namespace corvanta {

class EngineLifeSeam {
public:
    virtual ~EngineLifeSeam() = default;
    // 1001 for the engine this program was built with; -1 when the engine found the wrong audio layer.
    virtual int32_t GetDLLVersion() = 0;
    // Makes the engine's lists and starts its player thread.
    virtual void initdata() = 0;
    // Stops the player thread (waiting up to 2000 ms) and frees the lists.
    virtual void freedata() = 0;
};

} // namespace corvanta
