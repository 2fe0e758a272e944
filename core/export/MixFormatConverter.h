// Brings the master mix (16-bit interleaved at the mixers' rate and channel count) to the format a WMA
// export is written in, when the settings ask for another rate or for mono. The WAV encoder converts by
// itself; the WMA encoder takes its data as it comes, so the export converts before writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct soxr;

class MixFormatConverter {
public:
    MixFormatConverter(uint32_t inRate, uint32_t inChans, uint32_t outRate, uint32_t outChans);
    ~MixFormatConverter();
    MixFormatConverter(const MixFormatConverter &) = delete;
    MixFormatConverter &operator=(const MixFormatConverter &) = delete;

    // False when the resampler could not be made.
    bool valid() const { return valid_; }

    // Converts `frames` frames; the result (interleaved, outChans per frame) stays valid until the next
    // call. The resampler keeps a little audio back: the first output sample is the first input
    // sample, and flush() gives the rest at the end.
    const std::vector<int16_t> &convert(const int16_t *in, uint32_t frames);
    const std::vector<int16_t> &flush();

private:
    const std::vector<int16_t> &resample(const int16_t *in, size_t frames);

    uint32_t inChans_;
    uint32_t outChans_;
    double ratio_;
    soxr *resampler_ = nullptr;
    bool valid_ = true;
    std::vector<int16_t> mapped_;
    std::vector<int16_t> out_;
};
