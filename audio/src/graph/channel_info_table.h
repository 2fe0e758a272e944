// The immutable formats (rate, channels, flags, kind) of live channels by handle, readable without any
// lock: aul_channel_get_info is called from DSPs on the real-time threads, and must not wait for an API
// thread busy with the registry's maps.
//
// A fixed open-addressed table (linear probing). One writer at a time (the registry's lock); readers
// take no lock and confirm a slot they read with a per-slot sequence check: a slot is marked busy while
// it is rewritten, so a reader that overlapped a rewrite sees the handle change and answers "not live".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "aul.h"

namespace aul {

class ChannelInfoTable {
public:
    static constexpr uint32_t kSlots = 1u << 14;

    ChannelInfoTable();

    // Writer: false when the table is full (the caller then keeps the format elsewhere).
    bool insert(aul_handle handle, const aul_channel_info &info);
    void erase(aul_handle handle);
    // Any thread, lock-free, never allocates.
    bool find(aul_handle handle, aul_channel_info *info) const;

private:
    static constexpr uint32_t kEmpty = 0;           // never held a channel: ends a search
    static constexpr uint32_t kFreed = 0xFFFFFFFFu; // held one that is gone: searched past, reused
    static constexpr uint32_t kBusy = 0xFFFFFFFEu;  // being rewritten

    struct Slot {
        std::atomic<uint32_t> handle{kEmpty};
        std::atomic<uint32_t> rate{0};
        std::atomic<uint32_t> chans{0};
        std::atomic<uint32_t> flags{0};
        std::atomic<uint32_t> kind{0};
    };

    std::unique_ptr<Slot[]> slots_;
};

} // namespace aul
