// FaultGuard.cpp — signal handlers, the per-thread stack of guards and the fault box text.
//
// The handlers are installed with SA_NODEFER so that the jump back leaves no signal blocked: a guard
// can then use sigsetjmp without saving the signal mask, which keeps a guard entry free of system
// calls on the audio threads. The box is never marshalled to the host's thread: the player thread may
// hold the engine's lock while the host waits for it, so the text goes out from the faulting thread.
#include "FaultGuard.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "HostHooks.h"

namespace tambrel {

namespace {

// Read inside the signal handler: initial-exec keeps the access free of lazy allocation.
thread_local GuardFrame *t_innermost __attribute__((tls_model("initial-exec"))) = nullptr;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[4];
// 0 not installed, 1 being installed, 2 installed.
std::atomic<int> g_installState{0};

std::atomic<pid_t> g_hostThread{0};
std::atomic<pid_t> g_playerThread{0};

char g_injection[128];
std::atomic<bool> g_injectionOn{false};

int slotOf(int signal) {
    for (int i = 0; i < 4; ++i)
        if (kSignals[i] == signal)
            return i;
    return -1;
}

// A fault outside every guard: hand it to whoever handled it before us, else the default action.
void chain(int signal, siginfo_t *info, void *context) {
    const int slot = slotOf(signal);
    const struct sigaction &previous = g_previous[slot];
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) {
            previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // A fault re-executes the instruction and now meets the default action; a sent signal must be
    // sent again.
    if (info->si_code <= 0)
        raise(signal);
}

void onSignal(int signal, siginfo_t *info, void *context) {
    GuardFrame *frame = t_innermost;
    if (frame == nullptr) {
        chain(signal, info, context);
        return;
    }
    frame->exceptionCode = FaultGuard::exceptionCodeFor(signal, info->si_code);
    siglongjmp(frame->resume, 1);
}

void installHandlers() {
    for (int i = 0; i < 4; ++i) {
        struct sigaction action {};
        action.sa_sigaction = onSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

pid_t currentTid() { return gettid(); }

} // namespace

namespace {
void ensureInstalled() {
    if (g_installState.load(std::memory_order_acquire) == 2)
        return;
    int expected = 0;
    if (g_installState.compare_exchange_strong(expected, 1)) {
        installHandlers();
        g_installState.store(2, std::memory_order_release);
        return;
    }
    // Another thread is installing them right now; that takes a few system calls.
    while (g_installState.load(std::memory_order_acquire) != 2) {
    }
}
} // namespace

void FaultGuard::enter(GuardFrame &frame, const char *name) {
    ensureInstalled();
    frame.name = name;
    frame.outer = t_innermost;
    t_innermost = &frame;
}

void FaultGuard::leave(GuardFrame &frame) { t_innermost = frame.outer; }

int32_t FaultGuard::exceptionCodeFor(int signal, int signalCode) {
    // The codes a Windows build of the engine reported for the same faults.
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        return static_cast<int32_t>(0xC0000005u); // access violation
    case SIGILL:
        return static_cast<int32_t>(0xC000001Du); // illegal instruction
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTOVF: return static_cast<int32_t>(0xC0000095u);
        case FPE_FLTDIV: return static_cast<int32_t>(0xC000008Eu);
        case FPE_FLTRES: return static_cast<int32_t>(0xC000008Fu);
        case FPE_FLTINV: return static_cast<int32_t>(0xC0000090u);
        case FPE_FLTOVF: return static_cast<int32_t>(0xC0000091u);
        case FPE_FLTUND: return static_cast<int32_t>(0xC0000093u);
        default: return static_cast<int32_t>(0xC0000094u); // integer division by zero
        }
    default:
        return static_cast<int32_t>(0xC0000005u);
    }
}

void FaultGuard::setHostThread(pid_t tid) { g_hostThread.store(tid); }
void FaultGuard::setPlayerThread(pid_t tid) { g_playerThread.store(tid); }

const char *FaultGuard::currentThreadName() {
    const pid_t self = currentTid();
    if (self == g_playerThread.load())
        return "Tambrel Thread";
    if (self == g_hostThread.load())
        return "Main Thread";
    return "Other";
}

void FaultGuard::MsgboxException(const char *functionName, int32_t exceptionCode) {
    char text[512];
    std::snprintf(text, sizeof text, "Exception %i caught at: %s \nThread: %s", exceptionCode, functionName,
                  currentThreadName());
    HostHooks::showMessageBox(text, "Error");
}

void FaultGuard::reportAndExit(const GuardFrame &frame) {
    MsgboxException(frame.name, frame.exceptionCode);
    // Nothing of the host's shut-down may run: its state is whatever the fault left.
    _exit(ExitCode);
}

void FaultGuard::setFaultInjection(const char *guardedName) {
    g_injectionOn.store(false);
    if (guardedName == nullptr)
        return;
    std::snprintf(g_injection, sizeof g_injection, "%s", guardedName);
    g_injectionOn.store(true);
}

bool FaultGuard::faultInjectedInto(const char *name) {
    if (!g_injectionOn.load(std::memory_order_acquire))
        return false;
    return std::strcmp(g_injection, name) == 0;
}

// Not instrumented: the sanitizers would report the write themselves instead of letting it fault.
__attribute__((noinline, no_sanitize("address", "undefined", "thread"))) void FaultGuard::faultNow() {
    volatile int *volatile target = nullptr;
    *target = 1;
}

} // namespace tambrel
