#include "export/MixFormatConverter.h"

#include <soxr.h>

#include <algorithm>
#include <cstdlib>

MixFormatConverter::MixFormatConverter(uint32_t inRate, uint32_t inChans, uint32_t outRate, uint32_t outChans)
    : inChans_(std::max<uint32_t>(inChans, 1)), outChans_(std::max<uint32_t>(outChans, 1)),
      ratio_(inRate > 0 ? static_cast<double>(outRate) / inRate : 1.0)
{
    if (inRate != outRate) {
        soxr_error_t error = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        resampler_ = soxr_create(inRate, outRate, outChans_, &error, &io, &quality, nullptr);
        valid_ = resampler_ != nullptr && error == nullptr;
    }
}

MixFormatConverter::~MixFormatConverter()
{
    if (resampler_)
        soxr_delete(resampler_);
}

const std::vector<int16_t> &MixFormatConverter::convert(const int16_t *in, uint32_t frames)
{
    const int16_t *mapped = in;
    if (inChans_ != outChans_) {
        mapped_.resize(static_cast<size_t>(frames) * outChans_);
        for (uint32_t f = 0; f < frames; ++f) {
            const int16_t *src = in + static_cast<size_t>(f) * inChans_;
            int16_t *dst = mapped_.data() + static_cast<size_t>(f) * outChans_;
            if (outChans_ == 1 && inChans_ >= 2) {
                // The mean of left and right, halves rounded away from zero so that a signal and its
                // negation stay mirror images (as the WAV encoder does).
                const int sum = src[0] + src[1];
                dst[0] = static_cast<int16_t>(sum >= 0 ? (sum + 1) / 2 : -((-sum + 1) / 2));
            } else {
                for (uint32_t c = 0; c < outChans_; ++c)
                    dst[c] = src[std::min(c, inChans_ - 1)];
            }
        }
        mapped = mapped_.data();
    }
    if (!resampler_) {
        out_.assign(mapped, mapped + static_cast<size_t>(frames) * outChans_);
        return out_;
    }
    return resample(mapped, frames);
}

const std::vector<int16_t> &MixFormatConverter::flush()
{
    if (!resampler_) {
        out_.clear();
        return out_;
    }
    return resample(nullptr, 0);
}

const std::vector<int16_t> &MixFormatConverter::resample(const int16_t *in, size_t frames)
{
    // Room for the block at the new rate and the resampler's look-ahead; a flush gives at most that.
    out_.resize((static_cast<size_t>(static_cast<double>(frames) * ratio_) + 4096) * outChans_);
    size_t made = 0;
    size_t used = 0;
    for (;;) {
        size_t usedNow = 0;
        size_t madeNow = 0;
        const size_t room = out_.size() / outChans_ - made;
        soxr_process(resampler_, in ? in + used * outChans_ : nullptr, in ? frames - used : 0, &usedNow,
                     out_.data() + made * outChans_, room, &madeNow);
        used += usedNow;
        made += madeNow;
        if (madeNow < room && (in == nullptr || used >= frames))
            break; // all taken in, and the resampler had no more to give
        if (madeNow == room)
            out_.resize(out_.size() * 2);
        else if (usedNow == 0 && madeNow == 0)
            break;
    }
    out_.resize(made * outChans_);
    return out_;
}
