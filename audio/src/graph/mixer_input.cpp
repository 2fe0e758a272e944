// Mixer sources: conversion, gains and summing; see mixer_input.h.
#include "graph/mixer_input.h"

#include <algorithm>
#include <mutex>

#include "graph/channel.h"
#include "graph/graph_limits.h"

namespace aul {

MixerInput::MixerInput(std::shared_ptr<Channel> source, uint32_t mixerRateHz, uint32_t mixerChans, bool limited,
                       uint64_t limitFrames)
    : source_(std::move(source)), mixerRateHz_(mixerRateHz), mixerChans_(mixerChans),
      workChans_(source_->chans() == 1 || mixerChans == 1 ? 1 : 2), limited_(limited),
      framesLeft_(limitFrames), pullBuffer_(static_cast<size_t>(kMaxBlockFrames) * source_->chans()),
      work_(static_cast<size_t>(kMaxBlockFrames) * workChans_) {
    if (source_->rateHz() != mixerRateHz)
        resampler_ = std::make_unique<Resampler>(source_->rateHz(), mixerRateHz, workChans_, kMaxBlockFrames,
                                                 &MixerInput::pullThunk, this);
}

MixerInput::~MixerInput() = default;

bool MixerInput::exhaustedLocked() const { return source_->endedLocked() || (limited_ && framesLeft_ == 0); }

uint32_t MixerInput::pullSource(float *out, uint32_t frames) {
    uint32_t want = std::min(frames, kMaxBlockFrames);
    if (limited_) want = static_cast<uint32_t>(std::min<uint64_t>(want, framesLeft_));
    const uint32_t got = want ? source_->pullLocked(pullBuffer_.data(), want) : 0;
    if (limited_) framesLeft_ -= got;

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

uint32_t MixerInput::mixInto(float *sum, uint32_t frames, MixScratch &scratch) {
    Attributes &attrs = source_->attributes();
    uint32_t delivered = 0;
    {
        std::lock_guard lk(source_->processMutex());
        // A stopped or freed source contributes nothing from now on, not even its converter's tail.
        if (source_->stoppedLocked() || source_->freedLocked()) {
            attrs.advance(gains_, frames, mixerRateHz_);
            return 0;
        }
        if (resampler_) {
            if (!exhaustedLocked()) silentTailFrames_ = 0; // revived by a new position
            // A second of padding after the end is far more than the filter holds: the source is done.
            if (silentTailFrames_ > source_->rateHz()) {
                attrs.advance(gains_, frames, mixerRateHz_);
                return 0;
            }
            resampler_->output(work_.data(), frames);
            delivered = frames;
        } else {
            delivered = pullSource(work_.data(), frames);
            if (delivered == 0) {
                attrs.advance(gains_, frames, mixerRateHz_);
                return 0;
            }
            std::fill(work_.begin() + static_cast<std::ptrdiff_t>(delivered) * workChans_,
                      work_.begin() + static_cast<std::ptrdiff_t>(frames) * workChans_, 0.0f);
        }
    }

    float *vol = scratch.vol.data();
    float *pan = scratch.pan.data();
    attrs.renderGains(gains_, frames, mixerRateHz_, vol, pan);
    const float *w = work_.data();
    if (mixerChans_ == 1) {
        for (uint32_t i = 0; i < frames; ++i) sum[i] += w[i] * vol[i];
        return delivered;
    }
    // Balance law: each side keeps full level until the pan moves away from it.
    if (workChans_ == 1) {
        for (uint32_t i = 0; i < frames; ++i) {
            const float l = vol[i] * std::min(1.0f, 1.0f - pan[i]);
            const float r = vol[i] * std::min(1.0f, 1.0f + pan[i]);
            sum[2 * i] += w[i] * l;
            sum[2 * i + 1] += w[i] * r;
        }
    } else {
        for (uint32_t i = 0; i < frames; ++i) {
            const float l = vol[i] * std::min(1.0f, 1.0f - pan[i]);
            const float r = vol[i] * std::min(1.0f, 1.0f + pan[i]);
            sum[2 * i] += w[2 * i] * l;
            sum[2 * i + 1] += w[2 * i + 1] * r;
        }
    }
    return delivered;
}

} // namespace aul
