// DelayLine: one channel's circular float history, for echo, chorus, flanger, the compressor's
// look-ahead and the reverb. Sized once (power of two, so wrapping is a mask) when the effect learns
// its rate; reading and writing never allocate.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace aul::fx {

class DelayLine {
public:
    // Not real-time: makes room for lags up to maxLagFrames and clears the history.
    void allocate(uint32_t maxLagFrames);
    // Real-time.
    void clear();

    // Real-time.
    void write(float x) {
        buffer_[position_] = x;
        position_ = (position_ + 1) & mask_;
    }
    // Real-time. Lag 1 is the sample written last; lag k the one written k writes ago.
    float read(uint32_t lagFrames) const { return buffer_[(position_ - lagFrames) & mask_]; }
    // Real-time: `count` reads of lag `lagFrames` in a row, as if a write came between each two; the
    // writes they stand for follow with writeRun. Needs count <= lagFrames (nothing read was written by
    // the run itself).
    void readRun(uint32_t lagFrames, uint32_t count, float *out) const {
        const uint32_t from = (position_ - lagFrames) & mask_;
        const uint32_t first = std::min(count, mask_ + 1 - from); // up to the end of the buffer
        std::copy_n(buffer_.data() + from, first, out);
        std::copy_n(buffer_.data(), count - first, out + first);
    }
    // Real-time: `count` writes in a row.
    void writeRun(const float *in, uint32_t count) {
        const uint32_t first = std::min(count, mask_ + 1 - position_);
        std::copy_n(in, first, buffer_.data() + position_);
        std::copy_n(in + first, count - first, buffer_.data());
        position_ = (position_ + count) & mask_;
    }
    // Real-time, for runs processed in place: where a read of lag `lagFrames` (or the next write) is,
    // and how many frames follow it before the buffer wraps; advance() then moves the write position on
    // by the frames written through writePointer.
    const float *readPointer(uint32_t lagFrames, uint32_t *contiguous) const {
        const uint32_t from = (position_ - lagFrames) & mask_;
        *contiguous = mask_ + 1 - from;
        return buffer_.data() + from;
    }
    float *writePointer(uint32_t *contiguous) {
        *contiguous = mask_ + 1 - position_;
        return buffer_.data() + position_;
    }
    void advance(uint32_t frames) { position_ = (position_ + frames) & mask_; }
    // Real-time. Fractional lag (>= 1), linearly interpolated; used where the lag is modulated.
    float readFractional(float lagFrames) const;

    uint32_t maxLagFrames() const { return mask_ > 1 ? mask_ - 1 : 0; }

private:
    std::vector<float> buffer_ = std::vector<float>(2, 0.0f);
    uint32_t mask_ = 1;
    uint32_t position_ = 0;
};

} // namespace aul::fx
