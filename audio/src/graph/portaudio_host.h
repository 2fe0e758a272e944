// PortAudio for the output side: initialised on first need and kept for the life of the process (the
// capture side shares it, and terminating would close its streams), with ALSA's error printing
// silenced first so headless machines do not fill stderr with probe noise. Output devices are numbered
// 1..n in PortAudio's order, counting only devices with output channels; 0 is the "no sound" device.
#pragma once

#include <mutex>

#include "aul.h"

namespace aul {

class PortAudioHost {
public:
    static PortAudioHost &instance();

    // The AUL_OUTPUT=none switch: PortAudio and ALSA are never touched.
    static bool disabledByEnvironment();

    // Initialises PortAudio if needed; false when it cannot be.
    bool ensure();
    int outputCount();
    // number 1..n. False when there is no such device.
    bool outputInfo(int number, aul_device_info *info);
    // PortAudio's index of output number 1..n, or -1.
    int paIndex(int number);
    // The number of PortAudio's default output, or 0 when there is none.
    int defaultNumber();

private:
    std::mutex mutex_;
    bool tried_ = false;
    bool ok_ = false;
};

} // namespace aul
