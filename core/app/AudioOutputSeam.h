// The system calls of the audio layer that opening and closing the output makes: version, device
// initialisation with its error code, the device actually opened, its buffer facts, configuration and
// the final free. The program uses the layer itself (AulAudioOutput); tests script failures that a
// machine without sound hardware could never produce.
#pragma once

#include <cstdint>

namespace corvanta {

struct AudioOutputInfo {
    uint32_t minBufferMs = 0; // the smallest playback buffer the device plays without gaps
    uint32_t latencyMs = 0;   // 0 unless the output was opened with the latency flag
};

class AudioOutputSeam {
public:
    // Numbers as the layer (and the library the program was written against) defines them.
    static constexpr uint32_t InitLatencyFlag = 256;
    static constexpr uint32_t ConfigBufferMs = 0;
    static constexpr uint32_t ConfigUpdatePeriodMs = 1;
    static constexpr uint32_t ConfigVolumeCurve = 7;
    static constexpr int ErrorNoSuchDevice = 23;

    virtual ~AudioOutputSeam() = default;
    // 0x0204nnnn for the compatibility level the program expects; callable before init.
    virtual uint32_t getVersion() = 0;
    virtual bool init(int device, uint32_t rateHz, uint32_t flags) = 0;
    // The error of the last failed call on this thread.
    virtual int lastError() = 0;
    virtual int getDevice() = 0;
    virtual AudioOutputInfo getInfo() = 0;
    virtual bool setConfig(uint32_t option, uint32_t value) = 0;
    virtual void free() = 0;
};

} // namespace corvanta
