// The mixers' loops against the plain arithmetic they stand for, sample for sample: every shape, adding
// and assigning, int16 and float sources, the expected strides and others, lengths that leave vector
// remainders and buffers that start off alignment. Both copies of the loops (baseline and, where this
// processor has it, AVX2) must give what one multiply and one add per sample give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "graph/mix_kernels.h"

namespace {

using namespace aul;

enum class Shape { Stereo, MonoToStereo, ToMono, ToMonoAverage };

struct Case {
    Shape shape;
    bool ramp;
    size_t stride;
};

template <typename S>
std::vector<S> samples(std::mt19937 &rng, size_t n) {
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<S> v(n);
    for (auto &x : v) x = static_cast<S>(d(rng));
    return v;
}

std::vector<float> gains(std::mt19937 &rng, size_t n) {
    std::uniform_real_distribution<float> d(0.0f, 2.0f);
    std::vector<float> v(n);
    for (auto &x : v) x = d(rng);
    return v;
}

// The arithmetic the loops must reproduce.
template <typename S>
void reference(const Case &c, float *sum, const S *in, size_t frames, const float *l, const float *r, bool assign) {
    const auto put = [&](float &s, float v) { s = assign ? v : s + v; };
    for (size_t i = 0; i < frames; ++i) {
        const float gl = c.ramp ? l[i] : l[0], gr = c.ramp ? r[i] : r[0];
        const float a = static_cast<float>(in[i * c.stride]);
        switch (c.shape) {
        case Shape::Stereo:
            put(sum[2 * i], a * gl);
            put(sum[2 * i + 1], static_cast<float>(in[i * c.stride + 1]) * gr);
            break;
        case Shape::MonoToStereo:
            put(sum[2 * i], a * gl);
            put(sum[2 * i + 1], a * gr);
            break;
        case Shape::ToMono: put(sum[i], a * gl); break;
        case Shape::ToMonoAverage:
            put(sum[i], 0.5f * (a + static_cast<float>(in[i * c.stride + 1])) * gl);
            break;
        }
    }
}

template <typename S>
void kernel(const Case &c, float *sum, const S *in, size_t frames, const float *l, const float *r, bool assign) {
    const bool avg = c.shape == Shape::ToMonoAverage;
    switch (c.shape) {
    case Shape::Stereo:
        if (c.ramp) mix::stereoRamp(sum, in, c.stride, frames, l, r, assign);
        else mix::stereo(sum, in, c.stride, frames, l[0], r[0], assign);
        break;
    case Shape::MonoToStereo:
        if (c.ramp) mix::monoToStereoRamp(sum, in, c.stride, frames, l, r, assign);
        else mix::monoToStereo(sum, in, c.stride, frames, l[0], r[0], assign);
        break;
    case Shape::ToMono:
    case Shape::ToMonoAverage:
        if (c.ramp) mix::toMonoRamp(sum, in, c.stride, frames, avg, l, assign);
        else mix::toMono(sum, in, c.stride, frames, avg, l[0], assign);
        break;
    }
}

template <typename S>
void checkShapes() {
    const std::vector<Case> cases = {
        {Shape::Stereo, false, 2},       {Shape::Stereo, true, 2},        {Shape::Stereo, false, 3},
        {Shape::Stereo, true, 5},        {Shape::MonoToStereo, false, 1}, {Shape::MonoToStereo, true, 1},
        {Shape::MonoToStereo, false, 2}, {Shape::ToMono, false, 1},       {Shape::ToMono, true, 2},
        {Shape::ToMonoAverage, false, 2}, {Shape::ToMonoAverage, true, 3},
    };
    std::mt19937 rng(7);
    for (const Case &c : cases) {
        for (const size_t frames : {size_t{0}, size_t{1}, size_t{7}, size_t{33}, size_t{441}}) {
            for (const bool assign : {false, true}) {
                SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(c.shape) << " ramp " << c.ramp
                                                << " stride " << c.stride << " frames " << frames << " assign "
                                                << assign);
                const size_t outChans = c.shape == Shape::Stereo || c.shape == Shape::MonoToStereo ? 2 : 1;
                // One element in front of each buffer, so that none starts on a vector boundary.
                const auto in = samples<S>(rng, frames * c.stride + 1);
                // Gains for at least one frame: the constant forms read the first even for no frames.
                const auto l = gains(rng, frames + 2), r = gains(rng, frames + 2);
                const auto start = gains(rng, frames * outChans + 1);
                std::vector<float> expected = start, got = start;
                reference<S>(c, expected.data() + 1, in.data() + 1, frames, l.data() + 1, r.data() + 1, assign);
                kernel<S>(c, got.data() + 1, in.data() + 1, frames, l.data() + 1, r.data() + 1, assign);
                for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "sample " << i;
            }
        }
    }
}

// Runs `check` with the copies this processor picks, then with the baseline ones.
template <typename Fn>
void onEveryCopy(Fn check) {
    for (const bool baselineOnly : {false, true}) {
        SCOPED_TRACE(baselineOnly ? "baseline copies" : "the processor's copies");
        mix::useBaselineOnly(baselineOnly);
        check();
    }
    mix::useBaselineOnly(false);
}

TEST(MixKernels, EveryShapeMatchesOneMultiplyAndOneAddPerSample) {
    onEveryCopy([] {
        checkShapes<int16_t>();
        checkShapes<float>();
    });
}

TEST(MixKernels, RoundingClipsAndRoundsHalvesToEven) {
    std::vector<float> values = {0.0f,     -0.0f,    0.5f,     1.5f,     2.5f,      -0.5f,    -1.5f,   -2.5f,
                                 0.49999f, 1.0001f,  32766.5f, 32767.4f, 32767.5f,  40000.0f, 1e9f,   -32767.5f,
                                 -32768.5f, -1e9f,   -123.75f, 77.25f,   -32768.0f, 32767.0f};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-40000.0f, 40000.0f);
    for (int i = 0; i < 997; ++i) values.push_back(d(rng));
    onEveryCopy([&] {
        for (const size_t offset : {size_t{0}, size_t{1}, size_t{3}}) {
            const size_t n = values.size() - offset;
            std::vector<int16_t> pcm(n);
            std::vector<float> inPlace(values.begin() + static_cast<std::ptrdiff_t>(offset), values.end());
            mix::roundClip(values.data() + offset, pcm.data(), n);
            mix::roundClip(inPlace.data(), n);
            for (size_t i = 0; i < n; ++i) {
                const float v = values[i + offset];
                // nearbyint rounds halves to even in the default rounding mode.
                const float expected = std::nearbyint(std::clamp(v, -32768.0f, 32767.0f));
                ASSERT_EQ(pcm[i], static_cast<int16_t>(expected)) << v;
                ASSERT_EQ(inPlace[i], expected) << v;
            }
        }
    });
}

} // namespace
