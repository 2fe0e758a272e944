// HostHooks.h — what the engine asks of its host for the few things it cannot do itself: beeping and
// showing a message box. The engine has no user interface and must not depend on the host's toolkit.
#pragma once

#include <cstdint>

#include "tambrel/tambrel.h"

namespace tambrel {

class HostHooks {
public:
    static void setBeepHook(tambrel_beep_hook hook);
    // Player thread, under the engine's lock: the host's hook must return at once.
    static void beep(uint32_t type);

    static void setMessageBoxProgram(const char *programPath);
    // Writes the text to standard error and, when the host named a program for boxes, runs it and
    // waits until the user has closed it. Any thread; takes no lock of the engine.
    static void showMessageBox(const char *text, const char *caption);
};

} // namespace tambrel
