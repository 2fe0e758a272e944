// VB's DoEvents: process pending window messages now. Everything that pumps goes through this one
// helper, so tests can replace the pump (Ui().setEventPump) and act at the Nth call. Whatever runs here
// may re-enter the bus, replace the project or close windows: callers re-read state afterwards.
#pragma once

void DoEvents();

// True while a DoEvents call is running on this thread: whatever runs now runs in the middle of
// something else (a bus delivery, a loop that pumps). Work that only needs to be done once at the end
// of a run of messages waits while this holds.
bool DoEvents_Running();
