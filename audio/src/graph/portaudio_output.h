// A real output device through PortAudio: a callback stream of interleaved int16 that only asks the
// device mixer for frames. Devices that refuse the requested rate are opened at their own rate; the
// playback buffers then convert to it.
#pragma once

#include <cstdint>

#include "graph/output_device.h"

typedef void PaStream;

namespace aul {

class DeviceMixer;

class PortAudioOutput final : public OutputDevice {
public:
    static constexpr uint32_t kPeriodMs = 10;

    // The rate and channel count to open PortAudio device `paIndex` with: the wanted rate when the
    // device takes it, else its own default rate. False when neither works.
    static bool chooseFormat(int paIndex, uint32_t wantRateHz, uint32_t *rateHz, uint32_t *chans);

    PortAudioOutput(DeviceMixer &mixer, int paIndex, uint32_t chans);
    ~PortAudioOutput() override;

    bool start() override;
    void stop() override;
    uint32_t rateHz() const override;
    uint32_t periodMs() const override { return kPeriodMs; }
    uint32_t latencyMs() const override { return latencyMs_; }

    // Device thread (PortAudio's callback; real-time).
    void renderInto(void *output, unsigned long frames);

private:

    DeviceMixer &mixer_;
    const int paIndex_;
    const uint32_t chans_;
    PaStream *stream_ = nullptr;
    uint32_t latencyMs_ = 0;
};

} // namespace aul
