// Lock-free channel formats; see channel_info_table.h.
#include "graph/channel_info_table.h"

namespace aul {

namespace {
constexpr uint32_t kMask = ChannelInfoTable::kSlots - 1;
} // namespace

ChannelInfoTable::ChannelInfoTable() : slots_(new Slot[kSlots]) {}

bool ChannelInfoTable::insert(aul_handle handle, const aul_channel_info &info) {
    if (handle == kEmpty || handle == kFreed || handle == kBusy) return false;
    // Handles come from one rising counter, so their low bits spread them over the table by themselves.
    for (uint32_t n = 0, i = handle & kMask; n < kSlots; ++n, i = (i + 1) & kMask) {
        Slot &s = slots_[i];
        const uint32_t h = s.handle.load(std::memory_order_relaxed);
        if (h != kEmpty && h != kFreed) continue;
        // Release stores throughout: a reader that sees any new field value also sees the slot busy
        // (or reused) when it looks at the handle again.
        s.handle.store(kBusy, std::memory_order_relaxed);
        s.rate.store(info.rate, std::memory_order_release);
        s.chans.store(info.chans, std::memory_order_release);
        s.flags.store(info.flags, std::memory_order_release);
        s.kind.store(info.kind, std::memory_order_release);
        s.handle.store(handle, std::memory_order_release);
        return true;
    }
    return false;
}

void ChannelInfoTable::erase(aul_handle handle) {
    for (uint32_t n = 0, i = handle & kMask; n < kSlots; ++n, i = (i + 1) & kMask) {
        Slot &s = slots_[i];
        const uint32_t h = s.handle.load(std::memory_order_relaxed);
        if (h == kEmpty) return;
        if (h == handle) {
            s.handle.store(kFreed, std::memory_order_release);
            return;
        }
    }
}

bool ChannelInfoTable::find(aul_handle handle, aul_channel_info *info) const {
    if (handle == kEmpty || handle == kFreed || handle == kBusy) return false;
    for (uint32_t n = 0, i = handle & kMask; n < kSlots; ++n, i = (i + 1) & kMask) {
        const Slot &s = slots_[i];
        const uint32_t h = s.handle.load(std::memory_order_acquire);
        if (h == kEmpty) return false;
        if (h != handle) continue;
        aul_channel_info read{};
        read.rate = s.rate.load(std::memory_order_acquire);
        read.chans = s.chans.load(std::memory_order_acquire);
        read.flags = s.flags.load(std::memory_order_acquire);
        read.kind = s.kind.load(std::memory_order_acquire);
        // Freed (and the slot perhaps reused) while we read: the handle is no longer live.
        if (s.handle.load(std::memory_order_relaxed) != handle) return false;
        *info = read;
        return true;
    }
    return false;
}

} // namespace aul
