// The "no sound" device: a clock thread that consumes playing channels in real time (monotonic clock,
// one small block every few ms) and throws the result away, so DSPs, meters, capture pipelines and
// encoders run exactly as with a sound card on machines that have none.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "graph/output_device.h"

namespace aul {

class DeviceMixer;

class NullOutput final : public OutputDevice {
public:
    static constexpr uint32_t kPeriodMs = 5;

    explicit NullOutput(DeviceMixer &mixer);
    ~NullOutput() override;

    bool start() override;
    void stop() override;
    uint32_t rateHz() const override;
    uint32_t periodMs() const override { return kPeriodMs; }
    uint32_t latencyMs() const override { return 0; }

private:
    void run();

    DeviceMixer &mixer_;
    std::vector<int16_t> block_;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

} // namespace aul
