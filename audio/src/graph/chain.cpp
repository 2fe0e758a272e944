// DSP/effect chain ordering and processing; see chain.h.
#include "graph/chain.h"

#include <algorithm>

namespace aul {

std::vector<ChainEntry> Chain::withAdded(ChainEntry entry) const {
    std::vector<ChainEntry> out;
    out.reserve(entries_.size() + 1);
    out = entries_;
    // After every entry of higher or equal priority: ties keep the order in which they were set.
    const auto at = std::find_if(out.begin(), out.end(), [&](const ChainEntry &e) { return e.priority < entry.priority; });
    out.insert(at, std::move(entry));
    return out;
}

bool Chain::without(aul_fxh handle, std::vector<ChainEntry> *out) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ChainEntry &e) { return e.handle == handle; });
    if (it == entries_.end()) return false;
    out->clear();
    out->reserve(entries_.size() - 1);
    for (const ChainEntry &e : entries_)
        if (e.handle != handle) out->push_back(e);
    return true;
}

void Chain::run(aul_handle channel, int16_t *samples, uint32_t frames, uint32_t chans, uint32_t rateHz) const {
    const uint32_t bytes = frames * chans * static_cast<uint32_t>(sizeof(int16_t));
    for (const ChainEntry &e : entries_) {
        if (e.effect)
            e.effect->process(samples, frames, chans, rateHz);
        else
            e.proc(e.handle, channel, samples, bytes, e.user);
    }
}

} // namespace aul
