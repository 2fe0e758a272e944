// The recording channel's view of a capture: what the graph reads through aul_channel_get_data.
// Owned by the graph; the capture itself is shared with the device table.
#pragma once

#include <memory>

#include "capture/capture_source.h"
#include "graph/host_hooks.h"

namespace aul {

class CaptureStream final : public RecordSource {
public:
    explicit CaptureStream(std::shared_ptr<CaptureSource> source);
    ~CaptureStream() override;

    uint32_t rate() const override;
    uint32_t channels() const override;
    // Any thread; never blocks.
    uint32_t availableBytes() const override;
    // Pulling thread (real-time): copies whole frames out of the ring; never blocks or allocates.
    uint32_t read(void *out, uint32_t bytes) override;
    bool failed() const override;
    void stop() override;

private:
    std::shared_ptr<CaptureSource> source_;
};

} // namespace aul
