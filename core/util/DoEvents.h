// VB's DoEvents: process pending window messages now. Everything that pumps goes through this one
// helper, so tests can replace the pump (Ui().setEventPump) and act at the Nth call. Whatever runs here
// may re-enter the bus, replace the project or close windows: callers re-read state afterwards.
#pragma once

void DoEvents();
