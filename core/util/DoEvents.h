// VB's DoEvents: process pending window messages now. Everything that pumps goes through this one
// helper, so tests can replace the pump (Ui().setEventPump) and act at the Nth call. Whatever runs here
// may re-enter the bus, replace the project or close windows: callers re-read state afterwards.
#pragma once

void DoEvents();

// The bus's DoEvents after each subscriber served (EventPump::processEventsInDelivery): a hundred
// channels' solo refresh asks for it a million times, and the program's pump runs the event loop at
// most once per short gap of those.
void DoEvents_InDelivery();

// True while a DoEvents call is running on this thread: whatever runs now runs in the middle of
// something else (a bus delivery, a loop that pumps). Work that only needs to be done once at the end
// of a run of messages waits while this holds.
bool DoEvents_Running();
