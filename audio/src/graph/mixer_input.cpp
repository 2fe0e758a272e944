// Mixer sources: conversion, gains and summing; see mixer_input.h.
#include "graph/mixer_input.h"

#include <algorithm>
#include <mutex>

#include "graph/channel.h"
#include "graph/graph_limits.h"

namespace aul {

MixerInput::MixerInput(std::shared_ptr<Channel> source, uint32_t mixerRateHz, uint32_t mixerChans, bool limited,
                       uint64_t limitFrames, uint64_t startFrames)
    : source_(std::move(source)), mixerRateHz_(mixerRateHz), mixerChans_(mixerChans),
      workChans_(source_->chans() == 1 || mixerChans == 1 ? 1 : 2), limited_(limited),
      framesLeft_(limitFrames), waitFrames_(startFrames), pullBuffer_(static_cast<size_t>(kMaxBlockFrames) * source_->chans()) {
    // Same rate: the source's int16 frames are summed straight from pullBuffer_; only a converted
    // source needs the float working buffer.
    if (source_->rateHz() != mixerRateHz) {
        work_.resize(static_cast<size_t>(kMaxBlockFrames) * workChans_);
        resampler_ = std::make_unique<Resampler>(source_->rateHz(), mixerRateHz, workChans_, kMaxBlockFrames,
                                                 &MixerInput::pullThunk, this);
    }
}

MixerInput::~MixerInput() = default;

bool MixerInput::exhaustedLocked() const { return source_->endedLocked() || (limited_ && framesLeft_ == 0); }

uint32_t MixerInput::pullRaw(uint32_t frames) {
    uint32_t want = std::min(frames, kMaxBlockFrames);
    if (limited_) want = static_cast<uint32_t>(std::min<uint64_t>(want, framesLeft_));
    const uint32_t got = want ? source_->pullLocked(pullBuffer_.data(), want) : 0;
    if (limited_) framesLeft_ -= got;
    return got;
}

uint32_t MixerInput::pullSource(float *out, uint32_t frames) {
    const uint32_t got = pullRaw(frames);
    const uint32_t srcChans = source_->chans();
    const int16_t *in = pullBuffer_.data();
    if (workChans_ == 2) {
        for (uint32_t i = 0; i < got; ++i) {
            out[2 * i] = in[static_cast<size_t>(i) * srcChans];
            out[2 * i + 1] = in[static_cast<size_t>(i) * srcChans + 1];
        }
    } else if (srcChans == 1) {
        for (uint32_t i = 0; i < got; ++i) out[i] = in[i];
    } else {
        // Into a mono mixer: the average of the first two channels.
        for (uint32_t i = 0; i < got; ++i)
            out[i] = 0.5f * (static_cast<float>(in[static_cast<size_t>(i) * srcChans]) + in[static_cast<size_t>(i) * srcChans + 1]);
    }
    if (got < frames && exhaustedLocked()) silentTailFrames_ += frames - got;
    return got;
}

uint32_t MixerInput::pullThunk(void *self, float *out, uint32_t frames) {
    return static_cast<MixerInput *>(self)->pullSource(out, frames);
}

namespace {

// Adds `frames` frames of `in` (`stride` samples apart; the first one or two used) into the mixer's
// float sum with the gains applied. Written as plain loops over a few fixed shapes, indexed with size_t
// (a 32-bit index may wrap, which stops the compiler from vectorising), because this is where a big
// graph spends its time.
//   toMono:   the mixer is mono; a stereo source is averaged (`average`).
//   monoIn:   a mono source feeds both sides of a stereo mixer.
struct Gains {
    bool constant;
    const float *left;  // per frame, or left[0] when constant
    const float *right;
};

template <typename Sample, uint32_t kStride>
void accumulate(const Sample *in, uint32_t runtimeStride, size_t frames, float *sum, bool toMono, bool monoIn,
                bool average, const Gains &g) {
    const size_t stride = kStride ? kStride : runtimeStride;
    if (toMono) {
        for (size_t i = 0; i < frames; ++i) {
            const float x = average ? 0.5f * (static_cast<float>(in[i * stride]) + static_cast<float>(in[i * stride + 1]))
                                    : static_cast<float>(in[i * stride]);
            sum[i] += x * (g.constant ? g.left[0] : g.left[i]);
        }
        return;
    }
    if (g.constant) {
        const float l = g.left[0], r = g.right[0];
        if (monoIn) {
            for (size_t i = 0; i < frames; ++i) {
                const float x = static_cast<float>(in[i * stride]);
                sum[2 * i] += x * l;
                sum[2 * i + 1] += x * r;
            }
        } else {
            for (size_t i = 0; i < frames; ++i) {
                sum[2 * i] += static_cast<float>(in[i * stride]) * l;
                sum[2 * i + 1] += static_cast<float>(in[i * stride + 1]) * r;
            }
        }
        return;
    }
    if (monoIn) {
        for (size_t i = 0; i < frames; ++i) {
            const float x = static_cast<float>(in[i * stride]);
            sum[2 * i] += x * g.left[i];
            sum[2 * i + 1] += x * g.right[i];
        }
    } else {
        for (size_t i = 0; i < frames; ++i) {
            sum[2 * i] += static_cast<float>(in[i * stride]) * g.left[i];
            sum[2 * i + 1] += static_cast<float>(in[i * stride + 1]) * g.right[i];
        }
    }
}

template <typename Sample>
void accumulateAny(const Sample *in, uint32_t stride, uint32_t frames, float *sum, bool toMono, bool monoIn,
                   bool average, const Gains &g) {
    // Stereo and mono sources are nearly all there is; give them loops with a known stride.
    if (stride == 2) accumulate<Sample, 2>(in, 2, frames, sum, toMono, monoIn, average, g);
    else if (stride == 1) accumulate<Sample, 1>(in, 1, frames, sum, toMono, monoIn, average, g);
    else accumulate<Sample, 0>(in, stride, frames, sum, toMono, monoIn, average, g);
}

} // namespace

uint32_t MixerInput::mixInto(float *sum, uint32_t frames, MixScratch &scratch) {
    if (waitFrames_ == 0) return mixJoined(sum, frames, scratch);
    // Added with a start: the source is not pulled (nor its slides run) until that many of the mixer's
    // frames have gone by, and then joins in the middle of the block. The wait counts as delivered
    // silence, so a mixer that is not non-stop still plays up to the join.
    const auto wait = static_cast<uint32_t>(std::min<uint64_t>(waitFrames_, frames));
    waitFrames_ -= wait;
    if (wait == frames) return frames;
    return wait + mixJoined(sum + static_cast<size_t>(wait) * mixerChans_, frames - wait, scratch);
}

uint32_t MixerInput::mixJoined(float *sum, uint32_t frames, MixScratch &scratch) {
    Attributes &attrs = source_->attributes();
    uint32_t delivered = 0;
    std::unique_lock lk(source_->processMutex());
    // A stopped or freed source contributes nothing from now on, not even its converter's tail.
    if (source_->stoppedLocked() || source_->freedLocked()) {
        lk.unlock();
        attrs.advance(gains_, frames, mixerRateHz_);
        return 0;
    }
    if (resampler_) {
        if (!exhaustedLocked()) silentTailFrames_ = 0; // revived by a new position
        // A second of padding after the end is far more than the filter holds: the source is done.
        if (silentTailFrames_ > source_->rateHz()) {
            lk.unlock();
            attrs.advance(gains_, frames, mixerRateHz_);
            return 0;
        }
        resampler_->output(work_.data(), frames);
        delivered = frames;
    } else {
        // A short pull (the end, a stall, the limit) leaves the rest of the block silent: nothing to add.
        delivered = pullRaw(frames);
    }
    lk.unlock();

    float *vol = scratch.vol.data();
    float *pan = scratch.pan.data();
    const bool constant = attrs.renderGains(gains_, frames, mixerRateHz_, vol, pan);
    if (delivered == 0) return 0;
    // Balance law: each side keeps full level until the pan moves away from it. vol[] and pan[] are
    // turned into the left and right factors in place.
    const uint32_t n = constant ? 1 : frames;
    if (mixerChans_ == 2) {
        for (uint32_t i = 0; i < n; ++i) {
            const float v = vol[i], p = pan[i];
            vol[i] = v * std::min(1.0f, 1.0f - p);
            pan[i] = v * std::min(1.0f, 1.0f + p);
        }
    }
    const Gains g{constant, vol, pan};
    const bool toMono = mixerChans_ == 1;
    if (resampler_) {
        accumulateAny(work_.data(), workChans_, delivered, sum, toMono, workChans_ == 1, false, g);
    } else {
        const uint32_t srcChans = source_->chans();
        accumulateAny(pullBuffer_.data(), srcChans, delivered, sum, toMono, srcChans == 1, srcChans > 1, g);
    }
    return delivered;
}

} // namespace aul
