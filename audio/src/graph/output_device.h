// An output the device mixer renders into: the "no sound" clock or a PortAudio stream.
#pragma once

#include <cstdint>

namespace aul {

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    // Starts pulling the device mixer on the device's own thread. False when the device fails to start.
    virtual bool start() = 0;
    // Stops; when it returns the device mixer is no longer called.
    virtual void stop() = 0;
    virtual uint32_t rateHz() const = 0;
    // How often the device asks for data, in ms.
    virtual uint32_t periodMs() const = 0;
    // Output latency as the back end reports it, in ms.
    virtual uint32_t latencyMs() const = 0;
};

} // namespace aul
