// The audio layer's output calls for tests: each init takes the next scripted error (0 opens), the
// default device -1 opens as `defaultDevice`, the latency is reported only for an output opened with
// the latency flag, and every call is recorded.
#pragma once

#include "app/AudioOutputSeam.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace testing_core {

class FakeAppAudioOutput final : public corvanta::AudioOutputSeam {
public:
    struct InitCall {
        int device;
        uint32_t rateHz;
        uint32_t flags;
        bool operator==(const InitCall &) const = default;
    };

    uint32_t getVersion() override { return version; }
    bool init(int device, uint32_t rateHz, uint32_t flags) override
    {
        note("init");
        inits.push_back({device, rateHz, flags});
        const int error = initErrors.empty() ? 0 : initErrors.front();
        if (!initErrors.empty())
            initErrors.pop_front();
        error_ = error;
        if (error != 0)
            return false;
        openedDevice_ = device == -1 ? defaultDevice : device;
        openedFlags_ = flags;
        return true;
    }
    int lastError() override { return error_; }
    int getDevice() override { return openedDevice_; }
    corvanta::AudioOutputInfo getInfo() override
    {
        return {minBufferMs, (openedFlags_ & InitLatencyFlag) ? latencyMs : 0u};
    }
    bool setConfig(uint32_t option, uint32_t value) override
    {
        configs.emplace_back(option, value);
        return true;
    }
    void free() override { note("audio free"); }

    uint32_t version = 0x02040011;
    std::deque<int> initErrors;
    int defaultDevice = 1;
    uint32_t minBufferMs = 20;
    uint32_t latencyMs = 35;

    std::vector<InitCall> inits;
    std::vector<std::pair<uint32_t, uint32_t>> configs; // option, value
    std::vector<std::string> *log = nullptr;

private:
    void note(const char *call)
    {
        if (log)
            log->push_back(call);
    }
    int error_ = 0;
    int openedDevice_ = -1;
    uint32_t openedFlags_ = 0;
};

} // namespace testing_core
