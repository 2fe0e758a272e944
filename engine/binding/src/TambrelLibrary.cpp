// TambrelLibrary.cpp — dlopen from the program folder, dlsym by plain name.
//
// Opened with RTLD_NOW, as Windows resolves a library's imports when it loads it: a libaul that lacks
// a function the engine calls fails the load (and the host says so) instead of ending the process at
// the first call of that function.
#include "TambrelLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <string>
#include <unistd.h>

#include "tambrel/TambrelBinding.h"

namespace tambrel {

namespace {
std::mutex g_loadMutex;
void *g_library = nullptr;
// The last library that would not load, and why. Asked again for the same file, the binding reports
// the same failure at once: every call of an export would otherwise search and open the file anew,
// which is most of the cost of a program (or a benchmark) running without the engine.
std::string g_failedPath;
std::string g_failure;
} // namespace

namespace {
// The folder of the running program; it cannot change while the program runs.
std::string executableDir() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string exe(path, static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : exe.substr(0, slash);
}
} // namespace

std::string programDir() {
    if (const char *overridden = std::getenv("CORVANTA_PROGRAM_DIR"); overridden && *overridden)
        return overridden;
    static const std::string folder = executableDir();
    return folder;
}

void TambrelLibrary::load() {
    std::lock_guard lock(g_loadMutex);
    if (g_library != nullptr)
        return;
    const std::string path = programDir() + "/libtambrel.so";
    if (path == g_failedPath)
        throw BindingError(g_failure);
    g_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (g_library == nullptr) {
        const char *why = dlerror();
        g_failedPath = path;
        g_failure = "cannot load " + path + ": " + (why ? why : "unknown error");
        throw BindingError(g_failure);
    }
}

void *TambrelLibrary::symbol(const char *name) {
    load();
    std::lock_guard lock(g_loadMutex);
    dlerror();
    void *address = dlsym(g_library, name);
    if (address == nullptr)
        throw BindingError(std::string("libtambrel.so has no export ") + name);
    return address;
}

void loadLibrary() { TambrelLibrary::load(); }

bool libraryUnavailable() {
    std::lock_guard lock(g_loadMutex);
    return g_library == nullptr && !g_failedPath.empty() && g_failedPath == programDir() + "/libtambrel.so";
}

} // namespace tambrel
