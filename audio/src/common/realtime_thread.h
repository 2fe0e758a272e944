// Which threads are the layer's real-time threads. Code that runs on whatever thread pulls a channel
// (file streams, encoders) may wait or decode when that thread is an ordinary one, such as an offline
// export pulling faster than real time, but must never do so on a real-time thread.
#pragma once

namespace aul {

// Priorities asked for (SCHED_FIFO): the device thread above the update thread that feeds it.
inline constexpr int kDevicePriority = 20;
inline constexpr int kUpdatePriority = 18;

// Called by each real-time thread of the layer when it starts: marks it, names it, and asks for
// real-time scheduling at `priority` (at most the process's RLIMIT_RTPRIO); where the system does not
// allow that, the thread runs on at its ordinary priority, quietly.
void enterRealtimeThread(const char *name, int priority);
// Marks the calling thread only (a device callback thread that is not ours to schedule).
void markRealtimeThread();
bool onRealtimeThread();

} // namespace aul
