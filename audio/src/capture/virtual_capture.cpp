// Clock thread of the virtual input. Frames due are computed from the time since the start, not
// counted per wake-up, so a late wake-up catches up instead of drifting.
#include "capture/virtual_capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "capture/virtual_mic.h"

namespace aul {

std::shared_ptr<VirtualCapture> VirtualCapture::start(uint32_t rate, uint32_t channels,
                                                      std::unique_ptr<VirtualSignal> signal) {
    auto capture = std::shared_ptr<VirtualCapture>(new VirtualCapture(rate, channels, std::move(signal)));
    capture->thread_ = std::thread([raw = capture.get()] { raw->run(); });
    return capture;
}

VirtualCapture::VirtualCapture(uint32_t rate, uint32_t channels, std::unique_ptr<VirtualSignal> signal)
    : CaptureSource(rate, channels), signal_(std::move(signal)),
      block_(static_cast<size_t>(rate) * kPeriodMs / 1000 * channels + channels) {}

VirtualCapture::~VirtualCapture() { stop(); }

void VirtualCapture::stop() {
    markEnded();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Several threads may stop at once (record free, channel free); joining is not.
    std::lock_guard join(joinMutex_);
    if (thread_.joinable()) thread_.join();
}

void VirtualCapture::deliver(uint64_t frames) {
    const uint32_t blockFrames = static_cast<uint32_t>(block_.size() / channels());
    const VirtualMic &mic = VirtualMic::instance();
    while (frames > 0) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(frames, blockFrames));
        signal_->render(block_.data(), n);
        const float gain = mic.on() ? mic.volume() : 0.0f;
        if (gain != 1.0f) {
            for (size_t i = 0; i < static_cast<size_t>(n) * channels(); ++i)
                block_[i] = static_cast<int16_t>(std::lround(block_[i] * gain));
        }
        ring().write(block_.data(), n);
        frames -= n;
    }
}

void VirtualCapture::run() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    uint64_t delivered = 0;
    uint64_t period = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        ++period;
        if (wake_.wait_until(lock, t0 + std::chrono::milliseconds(kPeriodMs * period), [this] { return stopping_; }))
            return;
        const auto elapsedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
        // Whole seconds and the rest apart, so that a take of days at high rates cannot overflow.
        const auto ns = static_cast<uint64_t>(elapsedNs);
        const uint64_t due = ns / 1000000000ull * rate() + ns % 1000000000ull * rate() / 1000000000ull;
        // After a long suspension only the newest ring-full matters; the rest would be dropped anyway.
        const uint64_t capacity = ring().capacityFrames();
        if (due - delivered > capacity) delivered = due - capacity;
        lock.unlock();
        deliver(due - delivered);
        delivered = due;
        lock.lock();
        // Keep the period grid when a wake-up came late, without firing a burst of catch-up wakes.
        const uint64_t nowPeriod = static_cast<uint64_t>(elapsedNs) / (kPeriodMs * 1000000ull);
        if (nowPeriod > period) period = nowPeriod;
    }
}

} // namespace aul
