// Thread-local mark of the layer's real-time threads.
#include "common/realtime_thread.h"

namespace aul {

namespace {
thread_local bool t_realtime = false;
}

void markRealtimeThread() { t_realtime = true; }
bool onRealtimeThread() { return t_realtime; }

} // namespace aul
