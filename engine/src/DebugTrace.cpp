// DebugTrace.cpp — the trace folder is the documents folder (XDG_DOCUMENTS_DIR, else ~/Documents);
// files are named Velmaro.<thread id>.log and replaced on every write.
#include "DebugTrace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrel {

namespace {
char g_folder[261];
std::atomic<bool> g_traceOn{false};

bool documentsFolder(std::string *out) {
    const char *xdg = std::getenv("XDG_DOCUMENTS_DIR");
    const char *home = std::getenv("HOME");
    std::string folder = (xdg && *xdg) ? xdg : (home && *home) ? std::string(home) + "/Documents" : "";
    struct stat info {};
    if (folder.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    *out = folder;
    return true;
}
} // namespace

void dbgtrace_init() {
    if (g_traceOn.load())
        return;
    std::string folder;
    if (!documentsFolder(&folder))
        return;
    std::snprintf(g_folder, sizeof g_folder, "%s", folder.c_str());
    g_traceOn.store(true);
    // Old logs of earlier runs go, so that only this run's threads are seen.
    if (DIR *dir = opendir(g_folder)) {
        while (dirent *item = readdir(dir)) {
            const size_t length = std::strlen(item->d_name);
            if (std::strncmp(item->d_name, "Velmaro.", 8) == 0 && length >= 12 &&
                std::strcmp(item->d_name + length - 4, ".log") == 0)
                unlink((std::string(g_folder) + "/" + item->d_name).c_str());
        }
        closedir(dir);
    }
}

void dbgtrace_LeaveFunction(const char *name) {
    if (!g_traceOn.load())
        return;
    char path[400];
    std::snprintf(path, sizeof path, "%s/Velmaro.%i.log", g_folder, static_cast<int>(gettid()));
    if (FILE *file = std::fopen(path, "wb")) {
        std::fprintf(file, "Leave func: %s", name);
        std::fclose(file);
    }
}

} // namespace tambrel
