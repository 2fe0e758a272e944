// The effects' loops built for baseline x86-64 and for AVX2 must give the same samples, bit for bit:
// the recorded renders pin the copy this machine runs, and this pins the other one to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fx/loop_copies.h"
#include "fx_test_support.h"

namespace {

using testing_fixtures::Pcm;

struct BaselineLoopsFor {
    explicit BaselineLoopsFor(bool baselineOnly) { aul::fx::useBaselineLoopsOnly(baselineOnly); }
    ~BaselineLoopsFor() { aul::fx::useBaselineLoopsOnly(false); }
};

// Loud noisy tone in uneven blocks, with the parameters changed midway so that they glide.
std::vector<int16_t> renderThroughCopy(bool baselineOnly, uint32_t type, const void *first, const void *second,
                                       uint32_t rate, uint32_t channels) {
    const BaselineLoopsFor loops(baselineOnly);
    Pcm pcm = testing_fixtures::noisyTone(rate, channels, 1.5, 330.0, 0.6, 5);
    auto effect = aul::fx::createEffect(type);
    effect->setParameters(first);
    const std::vector<uint32_t> blocks = {441, 1, 2000, 37, 4096, 64, 3};
    const uint64_t frames = pcm.frames();
    uint64_t done = 0;
    for (size_t i = 0; done < frames; ++i) {
        if (i == 5) effect->setParameters(second);
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(blocks[i % blocks.size()], frames - done));
        effect->process(pcm.samples.data() + done * pcm.channels, n, pcm.channels, pcm.rate);
        done += n;
    }
    return pcm.samples;
}

TEST(FxLoopCopies, BaselineAndAvx2LoopsGiveTheSameSamples) {
    const aul_fx_echo echoFirst{40.0f, 60.0f, 120.0f, 75.0f, 0};
    const aul_fx_echo echoSecond{70.0f, 85.0f, 3.0f, 210.0f, -1};
    const aul_fx_reverb reverbFirst{-3.0f, -2.0f, 1200.0f, 0.3f};
    const aul_fx_reverb reverbSecond{0.0f, 0.0f, 400.0f, 0.8f};
    struct Case {
        uint32_t type;
        const void *first;
        const void *second;
    };
    const Case effects[] = {{AUL_FX_ECHO, &echoFirst, &echoSecond}, {AUL_FX_REVERB, &reverbFirst, &reverbSecond}};
    const uint32_t formats[][2] = {{44100, 2}, {22050, 1}, {48000, 3}};
    for (const Case &e : effects)
        for (const auto &f : formats) {
            SCOPED_TRACE(testing::Message() << fx_test::typeName(e.type) << ", " << f[0] << " Hz, " << f[1] << " channels");
            const auto baseline = renderThroughCopy(true, e.type, e.first, e.second, f[0], f[1]);
            const auto chosen = renderThroughCopy(false, e.type, e.first, e.second, f[0], f[1]);
            EXPECT_TRUE(baseline == chosen);
        }
}

} // namespace
