// Which threads are the layer's real-time threads. Code that runs on whatever thread pulls a channel
// (encoders, for one) may wait when that thread is an ordinary one, such as an offline export pulling
// faster than real time, but must never wait on a real-time thread.
#pragma once

namespace aul {

// Called once by each real-time thread of the layer when it starts.
void markRealtimeThread();
bool onRealtimeThread();

} // namespace aul
