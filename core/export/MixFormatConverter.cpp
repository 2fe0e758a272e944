#include "export/MixFormatConverter.h"

#include "aul_resampler.h"
#include "aul_sample_convert.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The largest input the resampler asks for at once.
constexpr uint32_t kMaxPullFrames = 4096;

uint32_t nothing(void *, float *, uint32_t)
{
    return 0;
}

} // namespace

MixFormatConverter::MixFormatConverter(uint32_t inRate, uint32_t inChans, uint32_t outRate, uint32_t outChans)
    : inChans_(std::max<uint32_t>(inChans, 1)), outChans_(std::max<uint32_t>(outChans, 1)), inRate_(inRate),
      outRate_(outRate)
{
    if (inRate != outRate)
        valid_ = inRate > 0 && outRate > 0 && aul::Resampler(inRate, outRate, outChans_, kMaxPullFrames, &nothing, nullptr).ok();
}

MixFormatConverter::~MixFormatConverter() = default;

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
    if (inRate_ == outRate_) {
        out_.assign(mapped, mapped + static_cast<size_t>(frames) * outChans_);
        return out_;
    }

    // The resampler takes its input in the mixers' units, int16 values as floats.
    if (pendingRead_ > pending_.size() / 2) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingRead_));
        pendingRead_ = 0;
    }
    pending_.insert(pending_.end(), mapped, mapped + static_cast<size_t>(frames) * outChans_);
    framesIn_ += frames;
    // The resampler reads ahead of its output by its filter's reach and one pull: a second of input is
    // held back so that it always finds the input it asks for.
    const uint64_t holdBack = inRate_;
    if (framesIn_ <= holdBack)
        return produce(0);
    return produce((framesIn_ - holdBack) * outRate_ / inRate_);
}

const std::vector<int16_t> &MixFormatConverter::flush()
{
    if (inRate_ == outRate_) {
        out_.clear();
        return out_;
    }
    // Past the end the resampler reads silence, as the end of any stream.
    ending_ = true;
    return produce((framesIn_ * outRate_ + inRate_ / 2) / inRate_);
}

const std::vector<int16_t> &MixFormatConverter::produce(uint64_t totalFrames)
{
    out_.clear();
    if (totalFrames <= framesOut_)
        return out_;
    // Made at the first output: the resampler reads its first input as it is made, and that must be the
    // mix's first frames.
    if (!resampler_)
        resampler_ = std::make_unique<aul::Resampler>(inRate_, outRate_, outChans_, kMaxPullFrames, &MixFormatConverter::pull, this);
    const auto frames = static_cast<size_t>(totalFrames - framesOut_);
    resampled_.resize(frames * outChans_);
    for (size_t done = 0; done < frames;) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(frames - done, kMaxPullFrames));
        resampler_->output(resampled_.data() + done * outChans_, n);
        done += n;
    }
    framesOut_ = totalFrames;
    out_.resize(resampled_.size());
    std::transform(resampled_.begin(), resampled_.end(), out_.begin(), [](float v) { return aul::floatToInt16(v); });
    return out_;
}

uint32_t MixFormatConverter::pull(void *context, float *out, uint32_t frames)
{
    auto *self = static_cast<MixFormatConverter *>(context);
    const size_t available = (self->pending_.size() - self->pendingRead_) / self->outChans_;
    const auto given = static_cast<uint32_t>(std::min<size_t>(frames, available));
    if (given < frames && !self->ending_)
        self->starved_ = true;
    const float *from = self->pending_.data() + self->pendingRead_;
    std::copy(from, from + static_cast<size_t>(given) * self->outChans_, out);
    self->pendingRead_ += static_cast<size_t>(given) * self->outChans_;
    return given;
}
