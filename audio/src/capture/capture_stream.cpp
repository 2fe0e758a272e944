// RecordSource over a shared capture: once the capture has ended, nothing more is handed out, so a
// reader after stop or free sees the failure rather than stale audio.
#include "capture/capture_stream.h"

namespace aul {

CaptureStream::CaptureStream(std::shared_ptr<CaptureSource> source) : source_(std::move(source)) {}

CaptureStream::~CaptureStream() { source_->stop(); }

uint32_t CaptureStream::rate() const { return source_->rate(); }
uint32_t CaptureStream::channels() const { return source_->channels(); }

uint32_t CaptureStream::availableBytes() const {
    if (source_->ended()) return 0;
    return source_->ring().availableFrames() * source_->frameBytes();
}

uint32_t CaptureStream::read(void *out, uint32_t bytes) {
    if (source_->ended()) return 0;
    const uint32_t frames = source_->ring().read(static_cast<int16_t *>(out), bytes / source_->frameBytes());
    return frames * source_->frameBytes();
}

bool CaptureStream::failed() const { return source_->ended(); }

void CaptureStream::stop() { source_->stop(); }

} // namespace aul
