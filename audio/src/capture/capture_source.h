// A running capture: a device (real or virtual) filling a CaptureRing from its own thread. Shared
// between the recording channel that reads it and the device table that may stop it
// (aul_record_free), so that neither can leave the other with a dangling pointer.
#pragma once

#include <atomic>
#include <cstdint>

#include "capture/capture_ring.h"

namespace aul {

class CaptureSource {
public:
    // Recordings hold this much; the oldest audio is dropped beyond it.
    static constexpr uint32_t kRingMs = 2000;

    CaptureSource(uint32_t rate, uint32_t channels);
    virtual ~CaptureSource() = default;

    CaptureSource(const CaptureSource &) = delete;
    CaptureSource &operator=(const CaptureSource &) = delete;

    uint32_t rate() const { return rate_; }
    uint32_t channels() const { return channels_; }
    uint32_t frameBytes() const { return channels_ * 2; }
    CaptureRing &ring() { return ring_; }

    // Stopped, freed, or the device failed or went away: nothing more will be read. Any thread.
    bool ended() const { return ended_.load(std::memory_order_acquire); }
    // Stops the device and waits until its thread no longer writes. Idempotent; any thread but the
    // device's own.
    virtual void stop() = 0;

protected:
    // Device thread or any other: the capture is over (a failed device says so at once).
    void markEnded() { ended_.store(true, std::memory_order_release); }

private:
    const uint32_t rate_;
    const uint32_t channels_;
    CaptureRing ring_;
    std::atomic<bool> ended_{false};
};

} // namespace aul
