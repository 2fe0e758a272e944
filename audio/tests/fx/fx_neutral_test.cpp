// Neutral settings leave the signal alone, whatever the block sizes and channel counts; channels
// beyond the second pass through untouched.
#include <gtest/gtest.h>

#include "fx_test_support.h"

using namespace fx_test;
using testing_fixtures::Pcm;

namespace {

// A loud tone with both full-scale extremes in it: a gain that is "almost 1" or an offset shows.
Pcm loudFixture(uint32_t channels) {
    Pcm pcm = testing_fixtures::tone(44100, channels, 0.5, 997.0, 0.9);
    // Half a second is 22050 frames, so the pairs start at 1000, 5000 and so on up to 21000, and f
    // + 1 stays inside the buffer.
    for (uint64_t f = 1000; f < pcm.frames(); f += 4000)
        for (uint32_t c = 0; c < channels; ++c) {
            pcm.samples[f * channels + c] = 32767;
            pcm.samples[(f + 1) * channels + c] = -32768;
        }
    return pcm;
}

struct NeutralCase {
    uint32_t type;
    // Holds the parameter record as raw bytes, so that effects with different record types fit in
    // one table.
    Bytes record;
    // Largest difference allowed per sample, in 16-bit steps; 0 demands identical output.
    int toleranceLsb;
};

// Neutral means something different for each effect: the echo has no wet signal, the compressor
// has ratio 1 and no makeup, so its level stays put even above the -60 dB threshold, and the
// equaliser has 0 dB gain at two centres. The other settings are deliberately not zero, so they
// would be heard if they leaked through.
std::vector<NeutralCase> neutralCases() {
    return {
        {AUL_FX_CHORUS, bytesOf(aul_fx_chorus{0, 50, 60, 3, 1, 12, 4}), 0},
        {AUL_FX_FLANGER, bytesOf(aul_fx_flanger{0, 100, -50, 0.25f, 0, 2, 2}), 0},
        {AUL_FX_ECHO, bytesOf(aul_fx_echo{0, 80, 120, 340, -1}), 0},
        {AUL_FX_COMPRESSOR, bytesOf(aul_fx_compressor{0, 0.2f, 50, -60, 1, 0}), 0},
        {AUL_FX_PARAMEQ, bytesOf(aul_fx_parameq{997, 12, 0}), 1},
        {AUL_FX_PARAMEQ, bytesOf(aul_fx_parameq{16000, 36, 0}), 1},
        {AUL_FX_REVERB, bytesOf(aul_fx_reverb{0, -96, 3000, 0.999f}), 1},
    };
}

} // namespace

TEST(FxNeutral, NeutralSettingsChangeNothing) {
    for (const auto &tc : neutralCases())
        for (uint32_t channels : {1u, 2u}) {
            SCOPED_TRACE(std::string(typeName(tc.type)) + " channels " + std::to_string(channels));
            auto effect = aul::fx::createEffect(tc.type);
            ASSERT_NE(effect, nullptr);
            effect->setParameters(tc.record.data());
            const Pcm in = loudFixture(channels);
            Pcm out = in;
            run(*effect, out);
            int worst = 0;
            // Looks for the single worst sample, since an average would hide one bad value at a
            // full-scale peak.
            for (size_t i = 0; i < in.samples.size(); ++i)
                worst = std::max(worst, std::abs(int(out.samples[i]) - int(in.samples[i])));
            EXPECT_LE(worst, tc.toleranceLsb);
        }
}

TEST(FxNeutral, ChannelsBeyondTheSecondPassUntouched) {
    for (uint32_t type : kAllTypes) {
        SCOPED_TRACE(typeName(type));
        auto effect = aul::fx::createEffect(type);
        // The defaults are audible for every type but the parametric EQ (0 dB).
        const aul_fx_parameq boost{440, 12, 6};
        if (type == AUL_FX_PARAMEQ) effect->setParameters(&boost);
        Pcm in = testing_fixtures::tone(44100, 4, 0.3, 440.0, 0.5);
        for (uint64_t f = 0; f < in.frames(); ++f) {
            // Channel 2 climbs by 7 per frame and wraps around 16 bits, while channel 3 falls by
            // 1. The two differ from each other and from the tone, so swapped, mixed or shifted
            // channels would show.
            in.samples[f * 4 + 2] = static_cast<int16_t>(f * 7);
            in.samples[f * 4 + 3] = static_cast<int16_t>(-int(f));
        }
        Pcm out = in;
        run(*effect, out);
        // Guards against an empty pass: an effect that did nothing would also leave channels 2 and
        // 3 alone.
        bool firstTwoChanged = false;
        for (uint64_t f = 0; f < in.frames(); ++f) {
            ASSERT_EQ(at(out, f, 2), at(in, f, 2)) << "frame " << f;
            ASSERT_EQ(at(out, f, 3), at(in, f, 3)) << "frame " << f;
            firstTwoChanged |= at(out, f, 0) != at(in, f, 0) || at(out, f, 1) != at(in, f, 1);
        }
        EXPECT_TRUE(firstTwoChanged);
    }
}

TEST(FxNeutral, UnknownTypesAreNotMade) {
    // A type number without an effect gives a null pointer, so a caller has to check the result
    // before using it.
    for (uint32_t type : {5u, 6u, 9u, 0xFFFFFFFFu}) EXPECT_EQ(aul::fx::createEffect(type), nullptr) << type;
}
