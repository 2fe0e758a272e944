// Echo: an impulse comes back at the left and right delays at the wet/dry level, feedback repeats
// it on its own side, and pan delay bounces the repeats between the sides.
#include <gtest/gtest.h>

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
