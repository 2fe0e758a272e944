// Compressor: with a steady tone the output level follows the static curve: unchanged below the
// threshold, the overshoot divided by the ratio above it, plus the makeup gain.
#include <gtest/gtest.h>

#include "fx_test_support.h"

using namespace fx_test;

namespace {

// Runs tones of known level through the compressor and compares the settled output peak with a
// curve computed independently from the same threshold, ratio and makeup gain. Each case gets a
// fresh effect, so no state carries over.
struct CurveCase {
    float thresholdDb, ratio, makeupDb, predelayMs;
    double inputDb; // tone peak, dBFS
};

// With threshold -20, ratio 4 and input -10 the overshoot is 10 dB, giving -20 + 2.5 = -17.5 dB.
double expectedOutDb(const CurveCase &c) {
    const double over = c.inputDb - c.thresholdDb;
    return (over > 0 ? c.thresholdDb + over / c.ratio : c.inputDb) + c.makeupDb;
}

} // namespace

TEST(FxCompressor, StaticCurveFollowsTheRatio) {
    const std::vector<CurveCase> cases = {
        {-20, 4, 0, 0, -10},  {-20, 4, 0, 0, -30}, {-20, 10, 0, 0, -1},  {-30, 2, 6, 0, -10},
        {-20, 1, 0, 0, -6},   {-40, 100, 0, 4, -6}, {-10, 3, -12, 2, -3}, {0, 4, 0, 0, -1},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << tc.thresholdDb << " ratio " << tc.ratio << " makeup "
                                        << tc.makeupDb << " predelay " << tc.predelayMs << " input " << tc.inputDb);
        auto effect = aul::fx::createEffect(AUL_FX_COMPRESSOR);
        // The record's field order differs from CurveCase: makeup comes first and threshold
        // fourth.
        const aul_fx_compressor record{tc.makeupDb, 0.1f, 200, tc.thresholdDb, tc.ratio, tc.predelayMs};
        effect->setParameters(&record);
        const testing_fixtures::Pcm in =
            testing_fixtures::tone(44100, 2, 1.5, 1000.0, std::pow(10.0, tc.inputDb / 20.0));
        testing_fixtures::Pcm out = in;
        run(*effect, out);
        // Measures only the last 0.5 s of 1.5 s, after the gain has settled.
        const uint64_t from = in.frames() * 2 / 3;
        const double inPeakDb = toDb(peak(in, 0, from, in.frames()) / 32768.0);
        const double outPeakDb = toDb(peak(out, 0, from, in.frames()) / 32768.0);
        CurveCase measured = tc;
        // The curve starts from the measured input peak, so sampling and rounding of the tone
        // don't count as error.
        measured.inputDb = inPeakDb;
        EXPECT_NEAR(outPeakDb, expectedOutDb(measured), 0.5);
    }
}
