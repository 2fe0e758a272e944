// Parameter records: out-of-range values are clamped (never refused) and read back clamped; an
// update glides in without a click; updates from another thread while a block is processed are
// race-free (run under TSan).
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "fx_test_support.h"

using namespace fx_test;
using testing_fixtures::Pcm;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct ClampCase {
    const char *name;
    uint32_t type;
    Bytes given;
    Bytes expected;
};

} // namespace

TEST(FxParameters, OutOfRangeValuesAreClamped) {
    const std::vector<ClampCase> cases = {
        {"chorus", AUL_FX_CHORUS, bytesOf(aul_fx_chorus{500, -5, -200, 50, 7, 30, -3}),
         bytesOf(aul_fx_chorus{100, 0, -99, 10, 1, 20, 0})},
        {"flanger delay range is 4 ms", AUL_FX_FLANGER, bytesOf(aul_fx_flanger{-1, 101, 150, -1, -1, 30, 9}),
         bytesOf(aul_fx_flanger{0, 100, 99, 0, 0, 4, 4})},
        {"compressor", AUL_FX_COMPRESSOR, bytesOf(aul_fx_compressor{100, 0, 1e6f, 10, 0.5f, 9}),
         bytesOf(aul_fx_compressor{60, 0.01f, 3000, 0, 1, 4})},
        {"distortion", AUL_FX_DISTORTION, bytesOf(aul_fx_distortion{10, 200, 50, 9000, -kInf}),
         bytesOf(aul_fx_distortion{0, 100, 100, 8000, 100})},
        {"echo keeps the program's -1 for pan delay", AUL_FX_ECHO, bytesOf(aul_fx_echo{-1, 150, 0, 5000, -1}),
         bytesOf(aul_fx_echo{0, 100, 1, 2000, -1})},
        {"parametric EQ", AUL_FX_PARAMEQ, bytesOf(aul_fx_parameq{20000, 0, -30}), bytesOf(aul_fx_parameq{16000, 1, -15})},
        {"reverb", AUL_FX_REVERB, bytesOf(aul_fx_reverb{10, -200, 0, 2}), bytesOf(aul_fx_reverb{0, -96, 0.001f, 0.999f})},
        {"NaN fields take the defaults", AUL_FX_PARAMEQ, bytesOf(aul_fx_parameq{kNaN, kNaN, kNaN}),
         bytesOf(aul_fx_parameq{8000, 12, 0})},
        {"in-range record is kept as given", AUL_FX_COMPRESSOR, bytesOf(aul_fx_compressor{-3, 0.2f, 50, -10, 10, 0}),
         bytesOf(aul_fx_compressor{-3, 0.2f, 50, -10, 10, 0})},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        auto effect = aul::fx::createEffect(tc.type);
        ASSERT_EQ(effect->recordSize(), tc.given.size());
        effect->setParameters(tc.given.data());
        Bytes got(tc.expected.size());
        effect->getParameters(got.data());
        EXPECT_EQ(got, tc.expected);
        // Clamped values are usable: a block runs on them (the sanitizer builds check for undefined
        // behaviour such as a NaN or infinite delay reaching an index).
        Pcm pcm = testing_fixtures::tone(44100, 2, 0.1, 440, 0.5);
        run(*effect, pcm);
    }
}

namespace {

struct GlideCase {
    const char *name;
    uint32_t type;
    Bytes before, after;
    double toneHz, amplitude;
};

// Largest sample-to-sample step of the left channel in [from, to).
int maxStep(const Pcm &pcm, uint64_t from, uint64_t to) {
    int m = 0;
    for (uint64_t f = from + 1; f < to; ++f) m = std::max(m, std::abs(int(at(pcm, f, 0)) - int(at(pcm, f - 1, 0))));
    return m;
}

} // namespace

TEST(FxParameters, UpdateGlidesInWithoutAClick) {
    const std::vector<GlideCase> cases = {
        {"compressor makeup gain", AUL_FX_COMPRESSOR, bytesOf(aul_fx_compressor{0, 10, 200, -20, 1, 0}),
         bytesOf(aul_fx_compressor{20, 10, 200, -20, 1, 0}), 100, 0.05},
        {"compressor predelay", AUL_FX_COMPRESSOR, bytesOf(aul_fx_compressor{0, 10, 200, -20, 1, 0}),
         bytesOf(aul_fx_compressor{0, 10, 200, -20, 1, 4}), 100, 0.3},
        {"echo delay", AUL_FX_ECHO, bytesOf(aul_fx_echo{100, 0, 100, 100, 0}), bytesOf(aul_fx_echo{100, 0, 307, 307, 0}),
         100, 0.25},
        {"echo pan delay", AUL_FX_ECHO, bytesOf(aul_fx_echo{50, 50, 50, 37, 0}), bytesOf(aul_fx_echo{50, 50, 50, 37, -1}),
         100, 0.25},
        {"chorus wet/dry", AUL_FX_CHORUS, bytesOf(aul_fx_chorus{0, 10, 0, 1, 1, 12, 2}),
         bytesOf(aul_fx_chorus{100, 10, 0, 1, 1, 12, 2}), 100, 0.25},
        {"flanger delay", AUL_FX_FLANGER, bytesOf(aul_fx_flanger{100, 0, 0, 0, 0, 1, 2}),
         bytesOf(aul_fx_flanger{100, 0, 0, 0, 0, 4, 2}), 100, 0.25},
        {"parametric EQ centre", AUL_FX_PARAMEQ, bytesOf(aul_fx_parameq{100, 12, 15}), bytesOf(aul_fx_parameq{8000, 12, 15}),
         100, 0.1},
        {"parametric EQ gain", AUL_FX_PARAMEQ, bytesOf(aul_fx_parameq{2000, 36, -15}), bytesOf(aul_fx_parameq{2000, 36, 15}),
         100, 0.1},
        {"distortion gain", AUL_FX_DISTORTION, bytesOf(aul_fx_distortion{-40, 50, 1000, 4000, 4000}),
         bytesOf(aul_fx_distortion{0, 50, 1000, 4000, 4000}), 100, 0.25},
        {"reverb mix", AUL_FX_REVERB, bytesOf(aul_fx_reverb{0, -96, 1000, 0.5f}), bytesOf(aul_fx_reverb{0, 0, 1000, 0.5f}),
         100, 0.25},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        auto effect = aul::fx::createEffect(tc.type);
        effect->setParameters(tc.before.data());
        Pcm pcm = testing_fixtures::tone(44100, 2, 1.5, tc.toneHz, tc.amplitude);
        const uint64_t change = 44100 / 2 + 110; // at a crest of the 100 Hz tone, where a step shows most
        const uint64_t end = pcm.frames();
        effect->process(pcm.samples.data(), uint32_t(change), 2, 44100);
        effect->setParameters(tc.after.data());
        effect->process(pcm.samples.data() + change * 2, uint32_t(end - change), 2, 44100);
        // A click is a step far larger than the tone's own slope before or after the change.
        const int steady = std::max(maxStep(pcm, change - 4410, change), maxStep(pcm, end - 4410, end));
        // The window starts one frame early: the first step is from the last old frame to the first new one.
        EXPECT_LE(maxStep(pcm, change - 1, change + 4410), steady * 3 / 2 + 8) << "steady step " << steady;
    }
}

TEST(FxParameters, UpdatesFromAnotherThreadWhileProcessing) {
    for (uint32_t type : kAllTypes) {
        SCOPED_TRACE(typeName(type));
        auto effect = aul::fx::createEffect(type);
        const uint32_t size = effect->recordSize();
        // Two records to alternate between: the defaults and a wild one (every field out of range).
        Bytes defaults(size), wild(size);
        effect->getParameters(defaults.data());
        for (uint32_t i = 0; i < size; i += 4) {
            const float f = (i / 4) % 2 ? 1e9f : -1e9f;
            std::memcpy(wild.data() + i, &f, 4);
        }
        std::atomic<bool> done{false};
        std::thread audio([&] {
            Pcm pcm = testing_fixtures::tone(44100, 2, 0.05, 440, 0.5);
            for (int block = 0; block < 600; ++block) {
                for (uint64_t f = 0; f < pcm.frames(); ++f)
                    pcm.samples[f * 2] = pcm.samples[f * 2 + 1] = int16_t((f * 331) % 20000);
                effect->process(pcm.samples.data(), uint32_t(pcm.frames()), 2, 44100);
            }
            done = true;
        });
        Bytes readBack(size);
        for (int i = 0; !done; ++i) {
            effect->setParameters(i % 2 ? wild.data() : defaults.data());
            effect->getParameters(readBack.data());
        }
        audio.join();
        effect->setParameters(defaults.data());
        effect->getParameters(readBack.data());
        EXPECT_EQ(readBack, defaults);
    }
}
