// A file stream: a channel fed by a decoder, at the file's own rate and channel count. Positions and
// lengths are exact frames of that format; seeks are sample-exact.
#pragma once

#include <memory>

#include "decode/decoder.h"
#include "graph/channel.h"

namespace aul {

class FileStream final : public Channel {
public:
    FileStream(aul_handle handle, std::unique_ptr<Decoder> decoder, uint32_t flags);
    ~FileStream() override;

    bool lengthFramesLocked(uint64_t *frames) override;
    bool setPositionLocked(uint64_t frame) override;
    void rewindLocked() override;

protected:
    uint32_t produce(int16_t *out, uint32_t frames) override;
    bool sourceEndedLocked() const override { return ended_; }
    void releaseResourcesLocked() override;

private:
    std::unique_ptr<Decoder> decoder_;
    bool ended_ = false;
};

} // namespace aul
