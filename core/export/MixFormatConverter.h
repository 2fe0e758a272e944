// Brings the master mix (16-bit interleaved at the mixers' rate and channel count) to the format a WMA
// export is written in, when the settings ask for another rate or for mono. The WAV encoder converts by
// itself; the WMA encoder takes its data as it comes, so the export converts before writing. The rate
// is changed by the audio layer's own resampler, the one its mixers use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace aul {
class Resampler;
}

class MixFormatConverter {
public:
    MixFormatConverter(uint32_t inRate, uint32_t inChans, uint32_t outRate, uint32_t outChans);
    ~MixFormatConverter();
    MixFormatConverter(const MixFormatConverter &) = delete;
    MixFormatConverter &operator=(const MixFormatConverter &) = delete;

    // False when the resampler could not be made.
    bool valid() const { return valid_; }

    // Converts `frames` frames; the result (interleaved, outChans per frame) stays valid until the next
    // call. The first output sample is the first input sample. A rate change keeps the last second of
    // input back (the resampler looks ahead of what it gives); flush() gives the rest at the end, so
    // that the whole output is the input's length at the new rate.
    const std::vector<int16_t> &convert(const int16_t *in, uint32_t frames);
    const std::vector<int16_t> &flush();

    // True when the resampler ever asked for input not yet given before the end (it would have
    // resampled silence in its place). Never expected; tests look.
    bool starved() const { return starved_; }

private:
    // The resampler's input callback: the mapped frames not yet taken.
    static uint32_t pull(void *self, float *out, uint32_t frames);
    // Takes the output up to `totalFrames` frames since the start into out_.
    const std::vector<int16_t> &produce(uint64_t totalFrames);

    uint32_t inChans_;
    uint32_t outChans_;
    uint32_t inRate_;
    uint32_t outRate_;
    std::unique_ptr<aul::Resampler> resampler_;
    bool valid_ = true;
    bool ending_ = false;
    bool starved_ = false;
    uint64_t framesIn_ = 0;  // mapped frames given so far
    uint64_t framesOut_ = 0; // frames produced so far
    std::vector<float> pending_; // mapped input not yet taken by the resampler, interleaved
    size_t pendingRead_ = 0;     // samples of pending_ already taken
    std::vector<int16_t> mapped_;
    std::vector<float> resampled_;
    std::vector<int16_t> out_;
};
