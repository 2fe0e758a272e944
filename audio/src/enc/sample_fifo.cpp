// Single-producer single-consumer sample ring for the encoders.
#include "enc/sample_fifo.h"

#include <algorithm>
#include <cstring>

namespace aul {

// Two counters that only grow carry the ring: the producer advances written_, the consumer read_,
// and their difference is the fill, so full and empty stay distinct without a spare slot. Each
// side copies first and then releases its own counter, which the other side acquires before
// touching those slots. A capacity of 0 becomes 1 to keep the modulo defined.
SampleFifo::SampleFifo(size_t capacitySamples) : buffer_(std::max<size_t>(capacitySamples, 1)) {}

bool SampleFifo::push(const int16_t *samples, size_t count) {
    const uint64_t w = written_.load(std::memory_order_relaxed);
    const uint64_t r = read_.load(std::memory_order_acquire);
    if (buffer_.size() - (w - r) < count) return false;
    const size_t start = static_cast<size_t>(w % buffer_.size());
    // With 10 slots, w = 8 and count = 5, two samples fill slots 8 and 9 and three wrap to slots 0
    // to 2.
    const size_t first = std::min(count, buffer_.size() - start);
    std::memcpy(&buffer_[start], samples, first * sizeof(int16_t));
    if (first < count) std::memcpy(buffer_.data(), samples + first, (count - first) * sizeof(int16_t));
    written_.store(w + count, std::memory_order_release);
    return true;
}

size_t SampleFifo::pop(int16_t *out, size_t maxCount) {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = written_.load(std::memory_order_acquire);
    const size_t count = static_cast<size_t>(std::min<uint64_t>(w - r, maxCount));
    const size_t start = static_cast<size_t>(r % buffer_.size());
    const size_t first = std::min(count, buffer_.size() - start);
    std::memcpy(out, &buffer_[start], first * sizeof(int16_t));
    if (first < count) std::memcpy(out + first, buffer_.data(), (count - first) * sizeof(int16_t));
    read_.store(r + count, std::memory_order_release);
    return count;
}

size_t SampleFifo::size() const {
    const uint64_t r = read_.load(std::memory_order_acquire);
    const uint64_t w = written_.load(std::memory_order_acquire);
    return static_cast<size_t>(w - r);
}

} // namespace aul
