// The DSP and effect chain of one channel: user DSP callbacks and built-in effects in one list, higher
// priority first, equal priorities in the order they were set. The list is rebuilt by API threads
// (which hold the graph's structure lock, so they may read the current list without the channel's
// processing lock) and swapped in under the processing lock, so the pulling thread never sees an
// allocation or a half-built list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "aul.h"
#include "fx/effect.h"

namespace aul {

struct ChainEntry {
    aul_fxh handle = 0;
    int priority = 0;
    aul_dsp_proc proc = nullptr;
    void *user = nullptr;
    std::shared_ptr<fx::Effect> effect; // null for a DSP callback
};

class Chain {
public:
    bool empty() const { return entries_.empty(); }
    const std::vector<ChainEntry> &entries() const { return entries_; }

    // The current list with `entry` inserted at its place (API thread, structure lock held).
    std::vector<ChainEntry> withAdded(ChainEntry entry) const;
    // The current list without `handle`; false when it is not in this chain.
    bool without(aul_fxh handle, std::vector<ChainEntry> *out) const;
    // Processing lock held: installs a list built by withAdded/without; the old one comes back to be
    // destroyed by the caller outside the lock.
    void swap(std::vector<ChainEntry> &other) noexcept { entries_.swap(other); }

    // Pulling thread (real-time), processing lock held: runs every entry in place on whole frames.
    void run(aul_handle channel, int16_t *samples, uint32_t frames, uint32_t chans, uint32_t rateHz) const;

private:
    std::vector<ChainEntry> entries_;
};

} // namespace aul
