// Echo: an impulse comes back at the left and right delays at the wet/dry level, feedback repeats
// it on its own side, and pan delay bounces the repeats between the sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "fx_test_support.h"

using namespace fx_test;
using testing_fixtures::Pcm;

namespace {

struct EchoCase {
    const char *name;
    uint32_t channels;
    aul_fx_echo record;
    int16_t leftImpulse, rightImpulse;           // at frame 0
    std::map<std::pair<uint64_t, uint32_t>, int> expected; // (frame, channel) -> value; zero elsewhere
};

} // namespace

TEST(FxEcho, ImpulseRepeatsAtTheDelays) {
    // 44100 Hz: 100 ms = 4410 frames, 150 ms = 6615, 250 ms = 11025.
    const std::vector<EchoCase> cases = {
        {"left and right delays", 2, {50, 0, 100, 250, 0}, 16384, 16384,
         {{{0, 0}, 8192}, {{0, 1}, 8192}, {{4410, 0}, 8192}, {{11025, 1}, 8192}}},
        {"feedback repeats on its own side", 2, {50, 50, 100, 150, 0}, 16384, 0,
         {{{0, 0}, 8192}, {{4410, 0}, 8192}, {{8820, 0}, 4096}, {{13230, 0}, 2048}, {{17640, 0}, 1024}, {{22050, 0}, 512}}},
        {"pan delay bounces the repeats", 2, {50, 50, 100, 150, -1}, 16384, 0,
         {{{0, 0}, 8192}, {{4410, 0}, 8192}, {{11025, 1}, 4096}, {{15435, 0}, 2048}, {{22050, 1}, 1024}}},
        {"full wet drops the dry signal", 2, {100, 0, 100, 100, 0}, 16384, -16384,
         {{{4410, 0}, 16384}, {{4410, 1}, -16384}}},
        {"mono uses the left delay", 1, {50, 50, 100, 250, -1}, 16384, 0,
         {{{0, 0}, 8192}, {{4410, 0}, 8192}, {{8820, 0}, 4096}, {{13230, 0}, 2048}, {{17640, 0}, 1024}, {{22050, 0}, 512}}},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        auto effect = aul::fx::createEffect(AUL_FX_ECHO);
        effect->setParameters(&tc.record);
        Pcm pcm = testing_fixtures::dc(44100, tc.channels, 24000, 0);
        pcm.samples[0] = tc.leftImpulse;
        if (tc.channels > 1) pcm.samples[1] = tc.rightImpulse;
        run(*effect, pcm);
        for (uint64_t f = 0; f < pcm.frames(); ++f)
            for (uint32_t c = 0; c < tc.channels; ++c) {
                const auto it = tc.expected.find({f, c});
                const int want = it == tc.expected.end() ? 0 : it->second;
                ASSERT_EQ(at(pcm, f, c), want) << "frame " << f << " channel " << c;
            }
    }
}

// The echo's samples, bit for bit, against the figures it produced when they were recorded: any rework
// of its processing must leave every sample as it was. Tone and noise loud enough to clip, in uneven
// blocks, with the mix, feedback, pan delay and both delays changed several times (one change arriving
// while the previous delay fade still runs, one to the shortest delay); stereo, mono, a third channel
// the effect must leave alone, and a low rate where the shortest delay is a few frames.
TEST(FxEcho, OutputIsBitIdenticalToTheRecordedRender) {
    struct Case {
        uint32_t rate;
        uint32_t channels;
        uint64_t expectedHash;
    };
    const Case cases[] = {{44100, 2, 0xa63a612ea6526e9full}, {22050, 1, 0xd1880a23fabd7d0eull}, {48000, 3, 0x4553b888db462c29ull}, {8000, 2, 0x6d874368585bcb0aull}};
    const std::map<size_t, aul_fx_echo> changes = {
        {0, {40.0f, 60.0f, 120.0f, 75.0f, 0}},   {5, {70.0f, 85.0f, 30.0f, 200.0f, -1}},
        {6, {70.0f, 85.0f, 3.0f, 210.0f, -1}},   {20, {100.0f, 99.0f, 1.0f, 1.0f, 0}},
        {30, {25.0f, 50.0f, 500.0f, 2000.0f, 5}}, {31, {25.0f, 50.0f, 500.0f, 2000.0f, 5}},
        {45, {0.0f, 100.0f, 7.5f, 1999.0f, 0}},   {60, {55.0f, 30.0f, 41.0f, 43.0f, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        Pcm pcm = testing_fixtures::noisyTone(c.rate, c.channels, 3.0, 330.0, 0.6, 7);
        auto effect = aul::fx::createEffect(AUL_FX_ECHO);
        const std::vector<uint32_t> blocks = {441, 1, 2000, 37, 4096, 64, 3};
        const uint64_t frames = pcm.frames();
        uint64_t done = 0;
        for (size_t i = 0; done < frames; ++i) {
            if (const auto it = changes.find(i); it != changes.end()) effect->setParameters(&it->second);
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(blocks[i % blocks.size()], frames - done));
            effect->process(pcm.samples.data() + done * pcm.channels, n, pcm.channels, pcm.rate);
            done += n;
        }
        const uint64_t hash = testing_fixtures::fnv1aOfSamples(pcm.samples);
        EXPECT_EQ(hash, c.expectedHash) << std::hex << "0x" << hash;
    }
}
