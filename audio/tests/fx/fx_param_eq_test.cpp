// Parametric EQ: the set gain at the centre, flat far from it, at the program's band edges and on a
// channel whose rate puts the centre above Nyquist.
#include <gtest/gtest.h>

#include "fx_test_support.h"

using namespace fx_test;

namespace {

struct EqCase {
    const char *name;
    uint32_t rate;
    aul_fx_parameq record;
    double probeHz;
    double expectedDb;
};

// Steady-state gain of the effect for a tone quiet enough not to clip at +15 dB, left channel,
// skipping the filter's settling.
double gainDb(const aul_fx_parameq &record, uint32_t rate, double hz) {
    auto effect = aul::fx::createEffect(AUL_FX_PARAMEQ);
    effect->setParameters(&record);
    const testing_fixtures::Pcm in = testing_fixtures::tone(rate, 2, 1.0, hz, 0.05);
    testing_fixtures::Pcm out = in;
    run(*effect, out);
    const uint64_t from = in.frames() / 2;
    return toDb(rms(out, 0, from, in.frames()) / rms(in, 0, from, in.frames()));
}

} // namespace

TEST(FxParamEq, GainAtTheCentreAndFlatFarAway) {
    const std::vector<EqCase> cases = {
        {"boost at the centre", 44100, {1000, 12, 6}, 1000, 6.0},
        {"flat two decades below", 44100, {1000, 12, 6}, 30, 0.0},
        {"flat four octaves above", 44100, {1000, 12, 6}, 16000, 0.0},
        {"cut at the centre", 44100, {1000, 12, -6}, 1000, -6.0},
        {"lowest band keeps its precision", 44100, {80, 6, 6}, 80, 6.0},
        {"top graphic band above a third of the rate", 44100, {16000, 9, 6}, 16000, 6.0},
        {"centre above Nyquist stays stable and flat below", 22050, {16000, 9, 6}, 200, 0.0},
        {"full range boost", 44100, {1000, 36, 15}, 1000, 15.0},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_NEAR(gainDb(tc.record, tc.rate, tc.probeHz), tc.expectedDb, 0.5);
    }
}
