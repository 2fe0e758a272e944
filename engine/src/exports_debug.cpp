// exports_debug.cpp — the debug dump, the debug counter, the crash test and the host's hooks.
#include "DebugDump.h"
#include "Engine.h"
#include "FaultGuard.h"
#include "HostHooks.h"
#include "tambrel/tambrel.h"

extern "C" {

TAMBREL_API void dbg_PrintEventList(void) {
    tambrel::DebugDump::write("dbg-eventlist.txt", tambrel::Engine::instance().session());
}

// A single atomic load with no lock and no guard, so it can be read while another thread changes
// the counter.
TAMBREL_API int32_t player_GetDebugCounter(void) { return tambrel::Engine::instance().dbg_testcounter.load(); }

TAMBREL_API void dbgtrace_crash(void) {
    int32_t exceptionCode = 0;
    // A false result means the guard caught the fault, so the message box shows that the guard
    // worked. The exception code is collected only because the call takes a place for it; nothing
    // here reads it.
    if (!tambrel::guardedReturning("dbgtrace_crash", [] { tambrel::FaultGuard::faultNow(); }, &exceptionCode))
        tambrel::HostHooks::showMessageBox("CRASH: Exception caught", "");
}

// Like the message box program below, the hook is handed straight to HostHooks, with no session
// needed.
TAMBREL_API void tambrel_setBeepHook(tambrel_beep_hook hook) { tambrel::HostHooks::setBeepHook(hook); }
TAMBREL_API void tambrel_setMessageBoxProgram(const char *programPath) {
    tambrel::HostHooks::setMessageBoxProgram(programPath);
}

} // extern "C"
