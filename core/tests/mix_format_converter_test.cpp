// The WMA export's format conversion: channel mapping, and the rate changed by the audio layer's
// resampler with the output lined up on the input, whatever the block sizes it is given.
#include "export/MixFormatConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// `seconds` of a 1 kHz sine at 12000 on the left and half of it on the right, at `rate`.
std::vector<int16_t> stereoSine(uint32_t rate, double seconds)
{
    std::vector<int16_t> samples;
    const auto frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i) {
        const double v = 12000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / rate);
        samples.push_back(static_cast<int16_t>(std::lrint(v)));
        samples.push_back(static_cast<int16_t>(std::lrint(v / 2)));
    }
    return samples;
}

std::vector<int16_t> convertInBlocks(MixFormatConverter &converter, const std::vector<int16_t> &in, uint32_t blockFrames)
{
    std::vector<int16_t> out;
    const size_t frames = in.size() / 2;
    for (size_t f = 0; f < frames; f += blockFrames) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(blockFrames, frames - f));
        const std::vector<int16_t> &part = converter.convert(in.data() + f * 2, n);
        out.insert(out.end(), part.begin(), part.end());
    }
    const std::vector<int16_t> &tail = converter.flush();
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(MixFormatConverter, NewRatesKeepTheSignalInPlaceAndTheLengthWhateverTheBlocks)
{
    struct Case {
        uint32_t outRate, outChans;
    };
    const std::vector<int16_t> in = stereoSine(44100, 3.0);
    for (const Case c : {Case{22050, 1}, Case{32000, 2}, Case{48000, 2}, Case{8000, 1}}) {
        SCOPED_TRACE(testing::Message() << c.outRate << " Hz, " << c.outChans << " channels");
        MixFormatConverter steps(44100, 2, c.outRate, c.outChans);
        MixFormatConverter whole(44100, 2, c.outRate, c.outChans);
        ASSERT_TRUE(steps.valid());
        const std::vector<int16_t> out = convertInBlocks(steps, in, 441 * 30);
        EXPECT_EQ(convertInBlocks(whole, in, 44100 * 3), out);
        EXPECT_FALSE(steps.starved());
        EXPECT_FALSE(whole.starved());

        const size_t frames = out.size() / c.outChans;
        EXPECT_EQ(frames, static_cast<size_t>(3 * c.outRate));
        // The same sine at the new rate, from the first sample on: the left channel, or the mean of
        // both for mono. Away from the abrupt start and end, within a few steps of 16 bits.
        const double level = c.outChans == 1 ? 9000 : 12000;
        int worst = 0;
        for (size_t i = c.outRate / 100; i + c.outRate / 100 < frames; ++i) {
            const double ideal = level * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / c.outRate);
            worst = std::max(worst, std::abs(out[i * c.outChans] - static_cast<int>(std::lrint(ideal))));
        }
        EXPECT_LE(worst, 4);
    }
}

TEST(MixFormatConverter, ChannelsAloneAreMappedSampleBySample)
{
    // Mono is the mean of left and right, halves away from zero, so a signal and its negation stay
    // mirror images; a stereo file from mono repeats the channel.
    const std::vector<int16_t> stereo = {1, 2, -1, -2, 3, -3, 32767, 32767, -32768, -32768, 0, 1};
    MixFormatConverter toMono(44100, 2, 44100, 1);
    const std::vector<int16_t> mono = toMono.convert(stereo.data(), 6);
    EXPECT_EQ(mono, (std::vector<int16_t>{2, -2, 0, 32767, -32768, 1}));
    EXPECT_TRUE(toMono.flush().empty());

    MixFormatConverter toStereo(44100, 1, 44100, 2);
    const std::vector<int16_t> one = {5, -7};
    EXPECT_EQ(toStereo.convert(one.data(), 2), (std::vector<int16_t>{5, 5, -7, -7}));
}

} // namespace
