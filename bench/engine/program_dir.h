// Benchmarks run from build/bench; the engine library they load is in the program folder beside it.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

// Leaves a folder chosen from outside in place.
inline void useProgramDirBesideTheBench() {
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return;
    std::string folder(exe, static_cast<size_t>(length));
    folder = folder.substr(0, folder.rfind('/')) + "/../bin";
    setenv("CORVANTA_PROGRAM_DIR", folder.c_str(), 0);
}
