// A user stream: a channel whose data come from the host's procedure, called on the pulling thread.
// A short return is a stall for this block (what came is used, the rest is silence, and the procedure
// is asked again next block); only AUL_STREAMPROC_END in the return ends the stream.
#pragma once

#include "graph/channel.h"

namespace aul {

class UserStream final : public Channel {
public:
    UserStream(aul_handle handle, uint32_t rateHz, uint32_t chans, uint32_t flags, aul_stream_proc proc, void *user);

protected:
    uint32_t produce(int16_t *out, uint32_t frames) override;
    bool sourceEndedLocked() const override { return ended_; }
    void releaseResourcesLocked() override { proc_ = nullptr; }

private:
    aul_stream_proc proc_;
    void *user_;
    bool ended_ = false;
};

} // namespace aul
