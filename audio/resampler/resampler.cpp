// libsoxr wrapper; see aul_resampler.h.
#include "aul_resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "aul_block_limits.h"

namespace aul {

Resampler::Resampler(double inRateHz, double outRateHz, uint32_t chans, uint32_t maxInputFrames, PullFn pull,
                     void *context)
    : chans_(chans), maxInputFrames_(maxInputFrames), pull_(pull), context_(context),
      input_(static_cast<size_t>(maxInputFrames) * chans), chunk_(static_cast<size_t>(kChunkFrames) * chans),
      inRateHz_(inRateHz), outRateHz_(outRateHz) {
    soxr_error_t err = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // One thread: the pulling thread is the real-time one, and soxr's own threads would not be.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_ = soxr_create(inRateHz, outRateHz, chans, &err, &io, &quality, &runtime);
    if (err || !soxr_) {
        if (soxr_) soxr_delete(soxr_);
        soxr_ = nullptr;
        return;
    }
    if (soxr_set_input_fn(soxr_, &Resampler::inputThunk, this, maxInputFrames)) {
        soxr_delete(soxr_);
        soxr_ = nullptr;
        return;
    }
    prime();
}

void Resampler::prime() {
    const auto in = static_cast<uint64_t>(std::llround(inRateHz_));
    const auto out = static_cast<uint64_t>(std::llround(outRateHz_));
    if (in == 0 || out == 0 || static_cast<double>(in) != inRateHz_ || static_cast<double>(out) != outRateHz_) return;
    const uint64_t g = std::gcd(in, out);
    const uint64_t periodIn = in / g, periodOut = out / g;
    // At least kPrimingChunks of libsoxr's chunks, in whole periods; rates with a huge common period
    // (a few odd pairs) are left unprimed rather than priming for seconds.
    const uint64_t periods = (uint64_t{kPrimingChunks} * kChunkFrames + periodOut - 1) / periodOut;
    if (periods * periodIn > (uint64_t{1} << 20)) return;
    primingFramesLeft_ = periods * periodIn;
    // Thrown away through output() itself, so that libsoxr sees chunks only and the rest of the last
    // one (the first real frames) is kept for the first pull.
    uint64_t discard = periods * periodOut;
    std::vector<float> sink(static_cast<size_t>(kChunkFrames) * chans_);
    while (discard > 0) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(discard, kChunkFrames));
        output(sink.data(), n);
        discard -= n;
    }
}

Resampler::~Resampler() {
    if (soxr_) soxr_delete(soxr_);
}

size_t Resampler::inputThunk(void *selfPtr, const void **data, size_t requested) {
    auto *self = static_cast<Resampler *>(selfPtr);
    // Never report an end to soxr (a return of 0 would flush and stop it): stalls and ends are silence.
    uint32_t n = static_cast<uint32_t>(std::clamp<size_t>(requested, 1, self->maxInputFrames_));
    uint32_t got = 0;
    if (self->primingFramesLeft_ > 0) {
        n = static_cast<uint32_t>(std::min<uint64_t>(n, self->primingFramesLeft_));
        self->primingFramesLeft_ -= n;
    } else {
        got = std::min(self->pull_(self->context_, self->input_.data(), n), n);
    }
    std::fill(self->input_.begin() + static_cast<std::ptrdiff_t>(got) * self->chans_,
              self->input_.begin() + static_cast<std::ptrdiff_t>(n) * self->chans_, 0.0f);
    *data = self->input_.data();
    return n;
}

void Resampler::outputChunk(float *out) {
    size_t done = 0;
    while (done < kChunkFrames) {
        const size_t n = soxr_output(soxr_, out + done * chans_, kChunkFrames - done);
        if (n == 0) break; // cannot happen while the input never ends; guards against a spin
        done += n;
    }
    std::fill(out + done * chans_, out + static_cast<size_t>(kChunkFrames) * chans_, 0.0f);
}

void Resampler::output(float *out, uint32_t frames) {
    uint32_t done = 0;
    while (done < frames) {
        if (chunkUsed_ == kChunkFrames) {
            // Whole chunks straight into place; a part of one by way of the chunk kept.
            if (frames - done >= kChunkFrames) {
                outputChunk(out + static_cast<size_t>(done) * chans_);
                done += kChunkFrames;
                continue;
            }
            outputChunk(chunk_.data());
            chunkUsed_ = 0;
        }
        const uint32_t n = std::min(frames - done, kChunkFrames - chunkUsed_);
        std::copy_n(chunk_.data() + static_cast<size_t>(chunkUsed_) * chans_, static_cast<size_t>(n) * chans_,
                    out + static_cast<size_t>(done) * chans_);
        chunkUsed_ += n;
        done += n;
    }
}

} // namespace aul
