// FaultGuard.h — processor faults inside the engine's guarded functions.
//
// The engine runs inside the host's process and on the audio layer's threads, where a stray pointer
// would otherwise end the program without a word. Each guarded function pushes a frame on its thread's
// stack of guards; SIGSEGV, SIGBUS, SIGFPE and SIGILL raised while a frame is on the stack jump back to
// the innermost frame, which reports the fault under its own name and ends the process with exit code
// 1000 (the parent sees 232). Faults outside any guard go on to whatever handler was there before.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <sys/types.h>

namespace tambrel {

struct GuardFrame {
    const char *name = nullptr;
    GuardFrame *outer = nullptr;
    sigjmp_buf resume;
    // Written by the signal handler, read after the jump back.
    volatile int32_t exceptionCode = 0;
};

class FaultGuard {
public:
    static constexpr int32_t ExitCode = 1000;

    // Any thread, real-time safe after the first call in the process (which installs the handlers).
    static void enter(GuardFrame &frame, const char *name);
    static void leave(GuardFrame &frame);

    // The fault box: "Exception %i caught at: %s \nThread: %s" (caption "Error").
    static void MsgboxException(const char *functionName, int32_t exceptionCode);
    [[noreturn]] static void reportAndExit(const GuardFrame &frame);

    // Threads the box names: the one that last called initdata, and the player thread.
    static void setHostThread(pid_t tid);
    static void setPlayerThread(pid_t tid);
    static const char *currentThreadName();

    // Windows exception code for a signal, as the box shows it (signed).
    static int32_t exceptionCodeFor(int signal, int signalCode);

    // Tests: the named guarded function faults as soon as its guard is set up.
    static void setFaultInjection(const char *guardedName);
    static bool faultInjectedInto(const char *name);
    // A real processor fault (a write through a null pointer).
    static void faultNow();
};

// Runs body as the guarded function `name`; a fault inside reports and ends the process.
template <typename Body>
decltype(auto) guarded(const char *name, Body &&body) {
    GuardFrame frame;
    FaultGuard::enter(frame, name);
    if (sigsetjmp(frame.resume, 0) != 0)
        FaultGuard::reportAndExit(frame);
    if (FaultGuard::faultInjectedInto(name))
        FaultGuard::faultNow();
    struct Leave {
        GuardFrame &frame;
        ~Leave() { FaultGuard::leave(frame); }
    } leave{frame};
    return body();
}

// Runs body as the guarded function `name`; returns false with the exception code when it faulted.
// The body must not own objects with destructors: the jump back skips them.
template <typename Body>
bool guardedReturning(const char *name, Body &&body, int32_t *exceptionCode) {
    GuardFrame frame;
    FaultGuard::enter(frame, name);
    if (sigsetjmp(frame.resume, 0) != 0) {
        FaultGuard::leave(frame);
        *exceptionCode = frame.exceptionCode;
        return false;
    }
    if (FaultGuard::faultInjectedInto(name))
        FaultGuard::faultNow();
    body();
    FaultGuard::leave(frame);
    return true;
}

} // namespace tambrel
