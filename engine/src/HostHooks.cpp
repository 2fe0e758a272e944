// HostHooks.cpp — the beep hook and the message box, shown through a helper program of the host's.
//
// A box is shown after a fault, possibly on an audio thread and with the engine's lock held, so it uses
// nothing that could wait on another thread of this process: a fixed buffer for the program's path,
// posix_spawn and waitpid.
#include "HostHooks.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tambrel {

namespace {

std::atomic<tambrel_beep_hook> g_beepHook{nullptr};

char g_boxProgram[4096];
std::atomic<bool> g_boxProgramSet{false};

void writeAll(int fd, const char *text, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

} // namespace

void HostHooks::setBeepHook(tambrel_beep_hook hook) { g_beepHook.store(hook); }

void HostHooks::beep(uint32_t type) {
    if (tambrel_beep_hook hook = g_beepHook.load())
        hook(type);
}

void HostHooks::setMessageBoxProgram(const char *programPath) {
    g_boxProgramSet.store(false);
    if (programPath == nullptr || programPath[0] == '\0')
        return;
    std::snprintf(g_boxProgram, sizeof g_boxProgram, "%s", programPath);
    g_boxProgramSet.store(true);
}

void HostHooks::showMessageBox(const char *text, const char *caption) {
    writeAll(STDERR_FILENO, text, std::strlen(text));
    writeAll(STDERR_FILENO, "\n", 1);
    if (!g_boxProgramSet.load())
        return;
    char *argv[] = {g_boxProgram, const_cast<char *>(caption), const_cast<char *>(text), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, g_boxProgram, nullptr, nullptr, argv, environ) != 0)
        return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace tambrel
