// Reverb: after a burst, the tail falls 60 dB in about the reverb time; with a small high-frequency
// ratio, high frequencies die away much sooner than low ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "fx_test_support.h"

using namespace fx_test;
using testing_fixtures::Pcm;

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint64_t kBurstFrames = kRate / 5;

// A 200 ms burst (white noise, or a tone when hz > 0) followed by silence.
Pcm burst(double hz, double seconds) {
    Pcm pcm = testing_fixtures::dc(kRate, 2, static_cast<uint64_t>(seconds * kRate), 0);
    uint32_t noise = 12345;
    for (uint64_t f = 0; f < kBurstFrames; ++f)
        for (uint32_t c = 0; c < 2; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double v = hz > 0 ? std::sin(2.0 * std::numbers::pi * hz * double(f) / kRate)
                                    : (double(noise >> 8) / double(1u << 24)) * 2.0 - 1.0;
            pcm.samples[f * 2 + c] = static_cast<int16_t>(v * 16000.0);
        }
    return pcm;
}

// Decay time of the left tail in ms: Schroeder backward integration of the energy after the burst,
// slope fitted between -5 and -25 dB, extrapolated to 60 dB (what room acousticians call T20).
double t60Ms(const Pcm &out) {
    std::vector<double> energy(out.frames() - kBurstFrames);
    double sum = 0.0;
    for (size_t i = energy.size(); i-- > 0;) {
        const double v = at(out, kBurstFrames + i, 0);
        sum += v * v;
        energy[i] = sum;
    }
    const double total = energy[0];
    double t5 = -1.0;
    double t25 = -1.0;
    for (size_t i = 0; i < energy.size(); ++i) {
        const double db = 10.0 * std::log10(energy[i] / total);
        if (t5 < 0 && db <= -5.0) t5 = double(i);
        if (t25 < 0 && db <= -25.0) t25 = double(i);
    }
    if (t5 < 0 || t25 < 0) return -1.0;
    return (t25 - t5) * 3.0 * 1000.0 / kRate;
}

struct DecayCase {
    float reverbTimeMs, highRatio;
    double burstHz; // 0 = white noise
    double minMs, maxMs;
};

} // namespace

TEST(FxReverb, TailDecaysInTheReverbTime) {
    const std::vector<DecayCase> cases = {
        {500, 0.999f, 0, 375, 650},      {1000, 0.999f, 0, 750, 1300},  {2000, 0.999f, 0, 1500, 2600},
        {2000, 0.1f, 200, 1500, 2600},   // low frequencies keep the reverb time
        {2000, 0.1f, 12000, 100, 400},   // high ones fall in about reverb time x ratio
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(testing::Message() << "time " << tc.reverbTimeMs << " ratio " << tc.highRatio << " burst "
                                        << tc.burstHz << " Hz");
        auto effect = aul::fx::createEffect(AUL_FX_REVERB);
        const aul_fx_reverb record{0, 0, tc.reverbTimeMs, tc.highRatio};
        effect->setParameters(&record);
        Pcm pcm = burst(tc.burstHz, 0.2 + 2.0 * tc.reverbTimeMs / 1000.0);
        run(*effect, pcm);
        const double t60 = t60Ms(pcm);
        EXPECT_GE(t60, tc.minMs);
        EXPECT_LE(t60, tc.maxMs);
    }
}

// The reverb's samples, bit for bit, against the figures it produced when they were recorded: any
// rework of its processing (block structure, vector code) must leave every sample as it was. Noise and
// tones loud enough to clip, in uneven blocks, with every parameter changed (and so gliding) midway;
// stereo, mono, and a third channel the effect must leave alone.
TEST(FxReverb, OutputIsBitIdenticalToTheRecordedRender) {
    struct Case {
        uint32_t rate;
        uint32_t channels;
        uint64_t expectedHash;
    };
    const Case cases[] = {{44100, 2, 0x88435de0c1872d55ull}, {22050, 1, 0x4867739dbcdce08bull}, {48000, 3, 0x3dc66bcf94be61baull}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        Pcm pcm = testing_fixtures::noisyTone(c.rate, c.channels, 3.0, 330.0, 0.6, 99);
        auto effect = aul::fx::createEffect(AUL_FX_REVERB);
        const aul_fx_reverb first{-3.0f, -2.0f, 1200.0f, 0.3f};
        const aul_fx_reverb second{0.0f, 0.0f, 400.0f, 0.8f};
        effect->setParameters(&first);
        const std::vector<uint32_t> blocks = {441, 1, 2000, 37, 4096, 64};
        const uint64_t frames = pcm.frames();
        uint64_t done = 0;
        for (size_t i = 0; done < frames; ++i) {
            if (i == 7) effect->setParameters(&second);
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(blocks[i % blocks.size()], frames - done));
            effect->process(pcm.samples.data() + done * pcm.channels, n, pcm.channels, pcm.rate);
            done += n;
        }
        const uint64_t hash = testing_fixtures::fnv1aOfSamples(pcm.samples);
        EXPECT_EQ(hash, c.expectedHash) << std::hex << "0x" << hash;
    }
}
