// User streams; see user_stream.h.
#include "graph/user_stream.h"

#include <algorithm>

namespace aul {

UserStream::UserStream(aul_handle handle, uint32_t rateHz, uint32_t chans, uint32_t flags, aul_stream_proc proc,
                       void *user)
    : Channel(handle, AUL_KIND_USER, rateHz, chans, flags), proc_(proc), user_(user) {}

uint32_t UserStream::produce(int16_t *out, uint32_t frames) {
    if (!proc_ || ended_) return 0;
    const uint32_t asked = frames * frameBytes();
    const uint32_t result = proc_(handle(), out, asked, user_);
    if (result & AUL_STREAMPROC_END) ended_ = true;
    // A procedure that claims more than it was given, or a partial frame, is held to whole frames of
    // what was asked.
    return std::min(result & ~AUL_STREAMPROC_END, asked) / frameBytes();
}

} // namespace aul
