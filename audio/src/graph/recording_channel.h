// A recording channel: reads a running capture. The host reads it with aul_channel_get_data, usually
// from inside a stream procedure on the update thread, so reads never wait on the capture device; the
// capture is stopped outside the processing lock because stopping a device may take a while.
#pragma once

#include <memory>

#include "graph/channel.h"

namespace aul {

class RecordingChannel final : public Channel {
public:
    RecordingChannel(aul_handle handle, std::shared_ptr<RecordSource> source);

    // Processing lock held: bytes buffered now, or false once stopped, freed or failed.
    bool availableBytesLocked(uint32_t *bytes) const;
    // Processing lock held: marks the capture stopped (reads fail from now on) and hands the source
    // back for the caller to stop once the lock is released.
    std::shared_ptr<RecordSource> stopLocked();

protected:
    uint32_t produce(int16_t *out, uint32_t frames) override;
    bool sourceEndedLocked() const override;
    void releaseResourcesLocked() override;

private:
    std::shared_ptr<RecordSource> source_;
    bool captureStopped_ = false;
};

} // namespace aul
