// Mixer sources: conversion, gains and summing; see mixer_input.h.
#include "graph/mixer_input.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "graph/block_time.h"
#include "graph/channel.h"
#include "graph/graph_limits.h"
#include "graph/mix_kernels.h"

namespace aul {

MixerInput::MixerInput(std::shared_ptr<Channel> source, uint32_t mixerRateHz, uint32_t mixerChans, bool limited,
                       uint64_t limitFrames, uint64_t startFrames)
    : source_(std::move(source)), mixerRateHz_(mixerRateHz), mixerChans_(mixerChans),
      workChans_(source_->chans() == 1 || mixerChans == 1 ? 1 : 2), limited_(limited), framesLeft_(limitFrames),
      waitFrames_(startFrames) {
    // Same rate: the source's frames are summed straight from the mixer's scratch block when they fit
    // there, else from pullBuffer_; only a converted source needs the float working buffer.
    if (source_->rateHz() != mixerRateHz || source_->chans() > mixerChans)
        pullBuffer_.resize(static_cast<size_t>(kMaxBlockFrames) * source_->chans());
    if (source_->rateHz() != mixerRateHz) {
        work_.resize(static_cast<size_t>(kMaxBlockFrames) * workChans_);
        resampler_ = std::make_unique<Resampler>(source_->rateHz(), mixerRateHz, workChans_, kMaxBlockFrames,
                                                 &MixerInput::pullThunk, this);
    }
}

MixerInput::~MixerInput() = default;

bool MixerInput::exhaustedLocked() const { return source_->endedLocked() || (limited_ && framesLeft_ == 0); }

BlockView MixerInput::pullRaw(int16_t *pcm, uint32_t frames) {
    uint32_t want = std::min(frames, kMaxBlockFrames);
    if (limited_) want = static_cast<uint32_t>(std::min<uint64_t>(want, framesLeft_));
    if (want == 0) return {pcm, nullptr, 0};
    const BlockView block = source_->pullViewLocked(pcm, want);
    if (limited_) framesLeft_ -= block.frames;
    return block;
}

uint32_t MixerInput::pullSource(float *out, uint32_t frames) {
    const BlockView block = pullRaw(pullBuffer_.data(), frames);
    const uint32_t got = block.frames;
    const uint32_t srcChans = source_->chans();
    const auto sample = [&](size_t i) { return block.sum ? block.sum[i] : static_cast<float>(block.pcm[i]); };
    if (workChans_ == 2) {
        for (uint32_t i = 0; i < got; ++i) {
            out[2 * i] = sample(static_cast<size_t>(i) * srcChans);
            out[2 * i + 1] = sample(static_cast<size_t>(i) * srcChans + 1);
        }
    } else if (srcChans == 1) {
        for (uint32_t i = 0; i < got; ++i) out[i] = sample(i);
    } else {
        // Into a mono mixer: the average of the first two channels.
        for (uint32_t i = 0; i < got; ++i)
            out[i] = 0.5f * (sample(static_cast<size_t>(i) * srcChans) + sample(static_cast<size_t>(i) * srcChans + 1));
    }
    if (got < frames && exhaustedLocked()) silentTailFrames_ += frames - got;
    return got;
}

uint32_t MixerInput::pullThunk(void *self, float *out, uint32_t frames) {
    return static_cast<MixerInput *>(self)->pullSource(out, frames);
}

void MixerInput::accumulate(const BlockView &block, uint32_t stride, bool average, float *sum, uint32_t filledFrames,
                            bool constant, const float *left, const float *right) const {
    // Up to filledFrames the sum holds earlier sources' frames and this one adds; beyond, it writes.
    const size_t frames = block.frames;
    const size_t added = std::min<size_t>(frames, filledFrames);
    const bool monoIn = stride == 1;
    const auto run = [&](const auto *in) {
        for (const bool assign : {false, true}) {
            const size_t from = assign ? added : 0, count = assign ? frames - added : added;
            if (count == 0) continue;
            const auto *src = in + from * stride;
            float *dst = sum + from * mixerChans_;
            const float *l = constant ? left : left + from, *r = constant ? right : right + from;
            if (mixerChans_ == 1) {
                if (constant) mix::toMono(dst, src, stride, count, average, l[0], assign);
                else mix::toMonoRamp(dst, src, stride, count, average, l, assign);
            } else if (monoIn) {
                if (constant) mix::monoToStereo(dst, src, stride, count, l[0], r[0], assign);
                else mix::monoToStereoRamp(dst, src, stride, count, l, r, assign);
            } else {
                if (constant) mix::stereo(dst, src, stride, count, l[0], r[0], assign);
                else mix::stereoRamp(dst, src, stride, count, l, r, assign);
            }
        }
    };
    if (block.sum) run(block.sum);
    else run(block.pcm);
}

uint32_t MixerInput::mixInto(float *sum, uint32_t filledFrames, uint32_t frames, const MixScratch &scratch, int16_t *pcm,
                             BlockView *passed) {
    if (waitFrames_ == 0) return mixJoined(sum, filledFrames, frames, scratch, pcm, passed);
    // Added with a start: the source is not pulled (nor its slides run) until that many of the mixer's
    // frames have gone by, and then joins in the middle of the block. The wait counts as delivered
    // silence, so a mixer that is not non-stop still plays up to the join.
    const auto wait = static_cast<uint32_t>(std::min<uint64_t>(waitFrames_, frames));
    waitFrames_ -= wait;
    if (wait > filledFrames) {
        std::fill(sum + static_cast<size_t>(filledFrames) * mixerChans_, sum + static_cast<size_t>(wait) * mixerChans_, 0.0f);
        filledFrames = wait;
    }
    if (wait == frames) return frames;
    // The source joins `wait` frames into the block: its own blocks are due that much later.
    const int64_t dueNs = blockDueNs();
    const BlockDueScope joined(dueNs == 0 ? 0 : dueNs + static_cast<int64_t>(uint64_t{wait} * 1000000000ull / mixerRateHz_));
    return wait + mixJoined(sum + static_cast<size_t>(wait) * mixerChans_, filledFrames - wait, frames - wait, scratch, pcm,
                            nullptr);
}

uint32_t MixerInput::mixJoined(float *sum, uint32_t filledFrames, uint32_t frames, const MixScratch &scratch, int16_t *pcm,
                               BlockView *passed) {
    Attributes &attrs = source_->attributes();
    std::unique_lock lk(source_->processMutex());
    // A stopped or freed source contributes nothing from now on, not even its converter's tail.
    if (source_->stoppedLocked() || source_->freedLocked()) {
        lk.unlock();
        attrs.advance(gains_, frames, mixerRateHz_);
        return 0;
    }
    BlockView block;
    uint32_t stride = source_->chans();
    if (resampler_) {
        if (!exhaustedLocked()) silentTailFrames_ = 0; // revived by a new position
        // A second of padding after the end is far more than the filter holds: the source is done.
        if (silentTailFrames_ > source_->rateHz()) {
            lk.unlock();
            attrs.advance(gains_, frames, mixerRateHz_);
            return 0;
        }
        {
            // The converter pulls its source ahead by its look-ahead: the block's due moment is not theirs.
            const BlockDueScope unknown(0);
            resampler_->output(work_.data(), frames);
        }
        lk.unlock(); // the converted frames are ours
        block = {nullptr, work_.data(), frames};
        stride = workChans_;
    } else {
        // A short pull (the end, a stall, the limit) leaves the rest of the block silent: nothing to add.
        // The lock stays held while the block is summed: a float block is the source mixer's own sum.
        block = pullRaw(pullBuffer_.empty() ? pcm : pullBuffer_.data(), frames);
    }

    float *vol = scratch.vol;
    float *pan = scratch.pan;
    const bool constant = attrs.renderGains(gains_, frames, mixerRateHz_, vol, pan);
    if (block.frames == 0) return 0;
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
    if (passed && !resampler_ && constant && source_->chans() == mixerChans_ && vol[0] == 1.0f &&
        (mixerChans_ == 1 || pan[0] == 1.0f)) {
        // Alone and at unity gain: the sum would be this block itself.
        *passed = block;
        if (block.sum) {
            std::memcpy(sum, block.sum, static_cast<size_t>(block.frames) * mixerChans_ * sizeof(float));
            passed->sum = sum;
        }
        return block.frames;
    }
    accumulate(block, stride, stride > 1 && mixerChans_ == 1 && !resampler_, sum, filledFrames, constant, vol, pan);
    return block.frames;
}

} // namespace aul
