// Loud results clip at the int16 limits and keep their sign; nothing wraps round to the opposite
// polarity (a wrapped sample is a full-scale click).
#include <gtest/gtest.h>

#include "fx_test_support.h"

using namespace fx_test;
using testing_fixtures::Pcm;

namespace {

struct LoudCase {
    const char *name;
    uint32_t type;
    Bytes record;
    Pcm input;
    int16_t loudFrom; // samples at or above this magnitude must come out at full scale, same sign
};

} // namespace

TEST(FxSaturation, LoudOutputClipsAndNeverWraps) {
    std::vector<LoudCase> cases;
    cases.push_back({"compressor makeup gain on DC", AUL_FX_COMPRESSOR,
                     bytesOf(aul_fx_compressor{60, 0.01f, 50, 0, 1, 0}), testing_fixtures::dc(44100, 2, 20000, 1000), 1000});
    cases.push_back({"compressor makeup gain on negative DC", AUL_FX_COMPRESSOR,
                     bytesOf(aul_fx_compressor{60, 0.01f, 50, 0, 1, 0}), testing_fixtures::dc(44100, 2, 20000, -1000), 1000});
    cases.push_back({"compressor makeup gain on a tone", AUL_FX_COMPRESSOR,
                     bytesOf(aul_fx_compressor{40, 0.01f, 50, 0, 1, 0}), testing_fixtures::tone(44100, 2, 0.5, 300, 0.9), 500});
    cases.push_back({"EQ boost on a full-scale tone at the centre", AUL_FX_PARAMEQ,
                     bytesOf(aul_fx_parameq{1000, 12, 15}), testing_fixtures::tone(44100, 2, 0.5, 1000, 1.0), 12000});
    cases.push_back({"chorus feedback build-up", AUL_FX_CHORUS,
                     bytesOf(aul_fx_chorus{100, 0, 99, 0, 0, 0, 2}), testing_fixtures::dc(44100, 2, 20000, 20000), 20000});
    cases.push_back({"flanger feedback build-up", AUL_FX_FLANGER,
                     bytesOf(aul_fx_flanger{100, 0, 99, 0, 0, 0, 2}), testing_fixtures::dc(44100, 2, 20000, -20000), 20000});
    cases.push_back({"reverb tail on top of a loud signal", AUL_FX_REVERB,
                     bytesOf(aul_fx_reverb{0, 0, 3000, 0.999f}), testing_fixtures::dc(44100, 2, 88200, 30000), 30000});
    for (auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        auto effect = aul::fx::createEffect(tc.type);
        effect->setParameters(tc.record.data());
        Pcm out = tc.input;
        run(*effect, out);
        // Judge the second half, once filters, feedback and tails have built up.
        size_t loud = 0;
        for (size_t i = out.samples.size() / 2; i < out.samples.size(); ++i) {
            const int in = tc.input.samples[i];
            if (std::abs(in) < tc.loudFrom) continue;
            ++loud;
            ASSERT_EQ(out.samples[i], in > 0 ? 32767 : -32768) << "sample " << i << " input " << in;
        }
        EXPECT_GT(loud, 0u);
    }
}
