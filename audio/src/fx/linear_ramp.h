// LinearRamp: moves a parameter to its new value over a fixed number of frames, so that an update
// from the UI does not step the signal (a click). Linear rather than exponential so that the value
// lands exactly on its target: a neutral setting then stays bit-exact once the ramp is over.
#pragma once

#include <cstdint>

namespace aul::fx {

class LinearRamp {
public:
    void reset(float value) {
        value_ = target_ = value;
        step_ = 0.0f;
        framesLeft_ = 0;
    }

    // rampFrames 0 jumps at once (a fresh effect has no history to protect).
    void setTarget(float target, uint32_t rampFrames) {
        target_ = target;
        if (rampFrames == 0 || value_ == target) {
            value_ = target;
            framesLeft_ = 0;
            return;
        }
        step_ = (target - value_) / static_cast<float>(rampFrames);
        framesLeft_ = rampFrames;
    }

    // Real-time: the value for the next frame.
    float next() {
        if (framesLeft_ != 0) {
            if (--framesLeft_ == 0)
                value_ = target_;
            else
                value_ += step_;
        }
        return value_;
    }

    // Real-time: skips `frames` frames at once (parameters updated once per sub-block).
    float advance(uint32_t frames) {
        if (frames >= framesLeft_) {
            value_ = target_;
            framesLeft_ = 0;
        } else {
            value_ += step_ * static_cast<float>(frames);
            framesLeft_ -= frames;
        }
        return value_;
    }

    float value() const { return value_; }
    float target() const { return target_; }
    bool ramping() const { return framesLeft_ != 0; }

private:
    float value_ = 0.0f;
    float target_ = 0.0f;
    float step_ = 0.0f;
    uint32_t framesLeft_ = 0;
};

} // namespace aul::fx
