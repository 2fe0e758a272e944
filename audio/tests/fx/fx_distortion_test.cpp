// Distortion: edge sets how much harmonic content a pure tone gains, and the output gain scales the
// result.
#include <gtest/gtest.h>

#include <numbers>

#include "fx_test_support.h"

using namespace fx_test;

namespace {

// Level of one frequency in the left channel over [from, to) (Goertzel), as an amplitude 0..1.
double amplitudeAt(const testing_fixtures::Pcm &pcm, double hz, uint64_t from, uint64_t to) {
    const double w = 2.0 * std::numbers::pi * hz / pcm.rate;
    double s1 = 0.0, s2 = 0.0;
    for (uint64_t f = from; f < to; ++f) {
        const double s0 = at(pcm, f, 0) / 32768.0 + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return 2.0 * std::sqrt(power) / double(to - from);
}

struct EdgeCase {
    float edge, gainDb;
    double minThirdDb, maxThirdDb; // third harmonic against the fundamental
    double fundamentalDb;          // output fundamental against the input's, +-1 dB; NAN: not checked
};

} // namespace

TEST(FxDistortion, EdgeAddsHarmonicsAndGainScales) {
    const std::vector<EdgeCase> cases = {
        {0, 0, -200, -60, 0.0},       // no edge: linear, the tone passes (wide post-EQ band around it)
        {30, 0, -40, -15, NAN},       // some edge: audible odd harmonics
        {100, 0, -15, -5, NAN},       // full edge: close to a square wave (third at -9.5 dB)
        {0, -20, -200, -60, -20.0},   // output gain
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(testing::Message() << "edge " << tc.edge << " gain " << tc.gainDb);
        auto effect = aul::fx::createEffect(AUL_FX_DISTORTION);
        // Post-EQ centred far above the tone so that it scarcely touches the fundamental.
        const aul_fx_distortion record{tc.gainDb, tc.edge, 8000, 100, 8000};
        effect->setParameters(&record);
        const testing_fixtures::Pcm in = testing_fixtures::tone(44100, 2, 0.5, 441.0, 0.5);
        testing_fixtures::Pcm out = in;
        run(*effect, out);
        const uint64_t from = 4410, to = 4410 + 17640; // whole periods of 441 Hz
        const double fundamental = amplitudeAt(out, 441.0, from, to);
        const double thirdDb = toDb(amplitudeAt(out, 1323.0, from, to) / fundamental);
        EXPECT_GE(thirdDb, tc.minThirdDb);
        EXPECT_LE(thirdDb, tc.maxThirdDb);
        if (!std::isnan(tc.fundamentalDb)) {
            EXPECT_NEAR(toDb(fundamental / amplitudeAt(in, 441.0, from, to)), tc.fundamentalDb, 1.0);
        }
    }
}
