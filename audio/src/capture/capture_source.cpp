// Shared state of a running capture; devices derive from it.
#include "capture/capture_source.h"

namespace aul {

CaptureSource::CaptureSource(uint32_t rate, uint32_t channels)
    : rate_(rate), channels_(channels),
      ring_(channels, static_cast<uint32_t>(static_cast<uint64_t>(rate) * kRingMs / 1000)) {}

} // namespace aul
