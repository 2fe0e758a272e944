// Process-wide microphone settings of the virtual input.
#include "capture/virtual_mic.h"

#include <algorithm>
#include <cmath>

namespace aul {

VirtualMic &VirtualMic::instance() {
    static VirtualMic mic;
    return mic;
}

void VirtualMic::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

} // namespace aul
