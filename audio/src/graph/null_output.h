// The "no sound" device: a clock thread that consumes playing channels in real time (monotonic clock,
// what has come due once every update period, on the grid of period_grid.h, then the update round)
// and throws the result away, so DSPs, meters, capture pipelines and encoders run
// exactly as with a sound card on machines that have none. Waking more often than the update thread
// fills the buffers would only cost wake-ups: the frames it takes are never more than real time has
// made due, so taking them later never runs a buffer dry sooner. A test may hold it and step it by hand
// on a time of its own (aul_output_hold, aul_output_step).
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "graph/output_device.h"

namespace aul {

class DeviceMixer;
class UpdateThread;

class NullOutput final : public OutputDevice {
public:
    // The bounds of its period, which follows the update period.
    static constexpr uint32_t kMinPeriodMs = 5;
    static constexpr uint32_t kMaxPeriodMs = 20;

    // `updatePeriodMs` is read at every wake, so a new update period takes effect at once. `update`, when
    // given, has its rounds run here after each read while this device reads once per update period
    // (see update_thread.h).
    NullOutput(DeviceMixer &mixer, const std::atomic<uint32_t> &updatePeriodMs, UpdateThread *update);
    ~NullOutput() override;

    bool start() override;
    void stop() override;
    uint32_t rateHz() const override;
    uint32_t periodMs() const override;
    uint32_t latencyMs() const override { return 0; }

    // API thread (tests). Returns once the device's thread has parked (held) or left its park.
    void hold(bool held);
    // API thread, while held: the read of `frames` frames stamped at the mixers' present moment, then an
    // update round. False when not held.
    bool step(uint32_t frames);

private:
    void run();

    DeviceMixer &mixer_;
    const std::atomic<uint32_t> &updatePeriodMs_;
    UpdateThread *const update_;
    std::vector<int16_t> block_;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    // Under wakeMutex_: held by a test, and whether the device's thread is parked for it.
    bool held_ = false;
    bool parked_ = false;
    std::condition_variable parkedChanged_;
};

} // namespace aul
