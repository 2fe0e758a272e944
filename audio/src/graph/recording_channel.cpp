// Recording channels; see recording_channel.h.
#include "graph/recording_channel.h"

namespace aul {

RecordingChannel::RecordingChannel(aul_handle handle, std::shared_ptr<RecordSource> source)
    : Channel(handle, AUL_KIND_RECORD, source->rate(), source->channels(), 0), source_(std::move(source)) {}

bool RecordingChannel::availableBytesLocked(uint32_t *bytes) const {
    if (sourceEndedLocked() || freedLocked()) return false;
    *bytes = source_->availableBytes() / frameBytes() * frameBytes();
    return true;
}

std::shared_ptr<RecordSource> RecordingChannel::stopLocked() {
    captureStopped_ = true;
    return source_;
}

uint32_t RecordingChannel::produce(int16_t *out, uint32_t frames) {
    if (sourceEndedLocked()) return 0;
    return source_->read(out, frames * frameBytes()) / frameBytes();
}

bool RecordingChannel::sourceEndedLocked() const { return !source_ || captureStopped_ || source_->failed(); }

void RecordingChannel::releaseResourcesLocked() {
    // The source itself is stopped and dropped by whoever frees the channel, outside the lock.
    captureStopped_ = true;
}

} // namespace aul
