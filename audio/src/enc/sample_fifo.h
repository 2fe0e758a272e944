// Lock-free hand-over of int16 samples from the thread that pulls a channel (real-time) to an
// encoder's writer thread: one producer, one consumer. A block that does not fit is refused whole,
// so frames never split and the producer never waits.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace aul {

class SampleFifo {
public:
    explicit SampleFifo(size_t capacitySamples);

    SampleFifo(const SampleFifo &) = delete;
    SampleFifo &operator=(const SampleFifo &) = delete;

    // Producer (real-time): all `count` samples, or none when there is not room. Never blocks.
    bool push(const int16_t *samples, size_t count);
    // Consumer: up to maxCount of the oldest samples.
    size_t pop(int16_t *out, size_t maxCount);
    // Either side.
    size_t size() const;

private:
    std::vector<int16_t> buffer_;
    // Monotonic sample counts (64 bits: they never wrap in practice).
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> read_{0};
};

} // namespace aul
