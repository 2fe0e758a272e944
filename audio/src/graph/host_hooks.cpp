// What the recording and encoder modules get from the graph; see host_hooks.h.
#include "graph/host_hooks.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "common/error.h"
#include "graph/channel.h"
#include "graph/graph_ops.h"
#include "graph/recording_channel.h"
#include "graph/registry.h"

namespace aul {

// Connects capture sources and block sinks to channels through handles and sink ids. Attaching and
// detaching take the structure lock first and the channel's processing lock inside it, and build
// the new sink list before the inner lock so that a pull waits only for the swap. The registry's
// map from sink id to channel is what lets a detach start from the id alone.
uint32_t newHandle() {
    static std::atomic<uint32_t> counter{0};
    // 32 bits last for four billion objects; should that ever wrap, 0 stays reserved for "none".
    uint32_t h = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    if (h == 0) h = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    return h;
}

aul_handle registerRecording(std::unique_ptr<RecordSource> source) {
    // The null test must come first, as the other two call through the pointer.
    if (!source || source->channels() == 0 || source->rate() == 0) return fail(AUL_ERROR_ILLPARAM, 0u);
    return publishChannel(std::make_shared<RecordingChannel>(newHandle(), std::shared_ptr<RecordSource>(std::move(source))));
}

bool attachSink(aul_handle channel, uint32_t sinkId, std::shared_ptr<BlockSink> sink) {
    if (!sink) return fail(AUL_ERROR_ILLPARAM, false);
    Registry &reg = Registry::instance();
    std::lock_guard structure(reg.structureMutex());
    auto ch = lookupChannel(channel);
    // The lookup has set the error already.
    if (!ch) return false;
    std::vector<SinkEntry> list;
    list.reserve(ch->sinks().size() + 1);
    list = ch->sinks();
    list.push_back(SinkEntry{sinkId, std::move(sink)});
    {
        std::lock_guard lk(ch->processMutex());
        if (ch->freedLocked()) return fail(AUL_ERROR_HANDLE, false);
        ch->swapSinksLocked(list);
    }
    // Entered only after the swap, so a failed attach leaves no id behind.
    reg.addSink(sinkId, channel);
    setError(AUL_OK);
    return true;
}

bool detachSink(uint32_t sinkId) {
    Registry &reg = Registry::instance();
    // Keeps the sink alive after it leaves the channel's list, until finish() has returned.
    std::shared_ptr<BlockSink> detached;
    std::vector<SinkEntry> old;
    {
        std::lock_guard structure(reg.structureMutex());
        aul_handle channel = 0;
        if (!reg.findSink(sinkId, &channel)) return fail(AUL_ERROR_HANDLE, false);
        auto ch = reg.findChannel(channel);
        if (!ch) {
            // The channel is gone: the id goes too, so it cannot be found again.
            reg.removeSink(sinkId);
            return fail(AUL_ERROR_HANDLE, false);
        }
        old.reserve(ch->sinks().size());
        for (const SinkEntry &s : ch->sinks()) {
            if (s.id == sinkId) detached = s.sink;
            else old.push_back(s);
        }
        {
            std::lock_guard lk(ch->processMutex());
            ch->swapSinksLocked(old);
        }
        reg.removeSink(sinkId);
    }
    // The id was registered but the channel's list did not hold it.
    if (!detached) return fail(AUL_ERROR_HANDLE, false);
    // Finishing may write and close a file: no lock held.
    detached->finish();
    setError(AUL_OK);
    return true;
}

bool channelFormat(aul_handle channel, uint32_t *rate, uint32_t *chans) {
    aul_channel_info info{};
    if (!Registry::instance().channelInfo(channel, &info)) return false;
    // Either output may be null when the caller wants just the other.
    if (rate) *rate = info.rate;
    if (chans) *chans = info.chans;
    return true;
}

} // namespace aul
