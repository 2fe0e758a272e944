// DebugTrace.h — a per-thread trace log for developers, switched off: nothing in the system switches it
// on. When on, each thread's file in the user's documents folder holds the last function it left.
#pragma once

namespace tambrel {

void dbgtrace_init();
void dbgtrace_LeaveFunction(const char *name);

} // namespace tambrel
