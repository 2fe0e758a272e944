// VB's DoEvents for Plivet: lets the windows repaint in the middle of a long call (a title saying what
// is loading). Every pump in Plivet goes through this one helper.
#pragma once

namespace plivet {

// Processes pending window messages now, but leaves the user's clicks and keys queued: they run once
// the calling procedure has finished, never in the middle of it.
void DoEvents();

} // namespace plivet
