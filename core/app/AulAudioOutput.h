// The output calls of the start-up module on our audio layer (libaul).
#pragma once

#include "app/AudioOutputSeam.h"

namespace corvanta {

class AulAudioOutput final : public AudioOutputSeam {
public:
    uint32_t getVersion() override;
    bool init(int device, uint32_t rateHz, uint32_t flags) override;
    int lastError() override;
    int getDevice() override;
    AudioOutputInfo getInfo() override;
    bool setConfig(uint32_t option, uint32_t value) override;
    void free() override;
};

} // namespace corvanta
