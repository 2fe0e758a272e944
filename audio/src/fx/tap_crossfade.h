// TapCrossfade: moves a whole-frame delay tap to a new lag by fading from the old tap to the new one.
// Jumping the read point of a delay line cuts the waveform (a click); gliding it bends the pitch of
// everything in the line (an echo would warble). A short fade does neither. One schedule serves all
// channels of an effect; each channel reads its own line with it.
#pragma once

#include <cstdint>

#include "fx/delay_line.h"

namespace aul::fx {

class TapCrossfade {
public:
    void reset(uint32_t lagFrames) {
        from_ = to_ = pending_ = lagFrames;
        fadeFrames_ = position_ = 0;
    }

    // Real-time. fadeFrames 0 jumps. A new lag asked for during a fade waits for that fade to end.
    void setTarget(uint32_t lagFrames, uint32_t fadeFrames) {
        pending_ = lagFrames;
        if (fadeFrames == 0) {
            reset(lagFrames);
            return;
        }
        pendingFadeFrames_ = fadeFrames;
        if (!fading()) start();
    }

    // Real-time: this frame's tap of `line`, with lags offset by `bias` (1 when reading after the
    // frame's own write, so that lag 0 is the sample just written).
    float read(const DelayLine &line, uint32_t bias) const {
        const float a = line.read(from_ + bias);
        if (!fading()) return a;
        const float w = static_cast<float>(position_) / static_cast<float>(fadeFrames_);
        return a + (line.read(to_ + bias) - a) * w;
    }

    // Real-time: once per frame, after every channel has read.
    void advance() {
        if (!fading()) return;
        if (++position_ >= fadeFrames_) {
            from_ = to_;
            fadeFrames_ = position_ = 0;
            if (pending_ != from_) start();
        }
    }

    // Real-time, for runs of frames: moves on by `frames` frames, as many advance() calls would; a run
    // stops at the end of a fade (frames <= framesLeftInFade() while fading).
    void advance(uint32_t frames) {
        if (!fading() || frames == 0) return;
        position_ += frames - 1;
        advance();
    }

    bool fading() const { return fadeFrames_ != 0; }
    uint32_t lagFrames() const { return from_; }
    // While fading: the lag faded to, and the weight of its tap at the current frame plus `offset`
    // (what read() uses, frame by frame).
    uint32_t fadeLagFrames() const { return to_; }
    uint32_t framesLeftInFade() const { return fadeFrames_ - position_; }
    float fadeWeight(uint32_t offset) const {
        return static_cast<float>(position_ + offset) / static_cast<float>(fadeFrames_);
    }

private:
    void start() {
        if (pending_ == from_) return;
        to_ = pending_;
        fadeFrames_ = pendingFadeFrames_;
        position_ = 0;
    }

    uint32_t from_ = 0;
    uint32_t to_ = 0;
    uint32_t pending_ = 0;
    uint32_t fadeFrames_ = 0;
    uint32_t pendingFadeFrames_ = 0;
    uint32_t position_ = 0;
};

} // namespace aul::fx
