// The playing channels (every channel made without AUL_STREAM_DECODE), read by the update thread and
// the device thread. Readers copy the list under a spin lock into their own preallocated array and
// walk it without any lock; a removal waits until no reader is still walking a copy that holds the
// removed channel (each reader marks its walk with an odd/even counter), so the channel can then be
// released safely. Readers never allocate and never wait for a removal.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "graph/spin_lock.h"

namespace aul {

class Channel;

class PlayList {
public:
    static constexpr uint32_t kCapacity = 4096;
    enum Reader { kUpdateReader = 0, kDeviceReader = 1, kReaderCount = 2 };

    PlayList();

    // API thread. False when the list is full.
    bool add(std::shared_ptr<Channel> channel);
    // API thread: takes the channel out, then waits for readers still walking an older copy.
    void remove(Channel *channel);
    // API thread: empties the list (the readers must be stopped).
    void clear();

    // Reader thread (real-time): copies the channels into `out` (kCapacity entries) and returns how
    // many; they stay valid until end().
    uint32_t begin(Reader reader, Channel **out);
    void end(Reader reader);

private:
    SpinLock lock_;
    std::vector<std::shared_ptr<Channel>> items_;
    std::atomic<uint64_t> walks_[kReaderCount];
};

} // namespace aul
