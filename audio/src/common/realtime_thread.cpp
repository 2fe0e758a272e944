// Thread-local mark of the layer's real-time threads, and their scheduling.
#include "common/realtime_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace aul {

namespace {
thread_local bool t_realtime = false;
}

void markRealtimeThread() { t_realtime = true; }
bool onRealtimeThread() { return t_realtime; }

void enterRealtimeThread(const char *name, int priority) {
    markRealtimeThread();
    // An unprivileged process may only go as high as its RLIMIT_RTPRIO (often 0: not at all).
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        priority = std::min<int>(priority, static_cast<int>(limit.rlim_cur));
    priority = std::max(priority, sched_get_priority_min(SCHED_FIFO));
    sched_param param{};
    param.sched_priority = priority;
    // Refused (EPERM) without the right to it: ordinary scheduling it is, which works, just with less
    // margin on a busy machine.
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    pthread_setname_np(pthread_self(), name);
}

} // namespace aul
