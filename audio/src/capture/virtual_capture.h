// The virtual input device running: a clock thread that every 10 ms of the monotonic clock hands the
// ring the frames that came due, rendered by a VirtualSignal and scaled by the virtual microphone's
// switch and volume. The first data are there one period after the start, as with a sound card.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/capture_source.h"
#include "capture/virtual_signal.h"

namespace aul {

class VirtualCapture final : public CaptureSource {
public:
    static constexpr uint32_t kPeriodMs = 10;

    // Starts at once.
    static std::shared_ptr<VirtualCapture> start(uint32_t rate, uint32_t channels,
                                                 std::unique_ptr<VirtualSignal> signal);
    ~VirtualCapture() override;

    void stop() override;

private:
    VirtualCapture(uint32_t rate, uint32_t channels, std::unique_ptr<VirtualSignal> signal);
    // Clock thread.
    void run();
    void deliver(uint64_t frames);

    std::unique_ptr<VirtualSignal> signal_;
    std::vector<int16_t> block_; // one period, reused by the clock thread
    std::mutex mutex_;
    std::mutex joinMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace aul
