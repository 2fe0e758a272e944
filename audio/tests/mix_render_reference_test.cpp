// The mix of a fixed project, rendered offline, checked bit for bit against the figures the graph
// produced when they were recorded. Any change to the mixing path (how stages hand samples on, how
// sums are rounded and clipped, how file sources are read, gains, pans, slides, effects) must leave
// every sample as it was: a mismatch here means the output changed, not that a tolerance was missed.
// The project: user-stream and WAV sources (16-bit, 24-bit mono, float, one at another rate), each
// through an input mixer and an output mixer into a master decode mixer, with volumes, pans, a slide,
// an echo and a reverb, loud enough to clip; pulled in blocks of several sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"
#include "aul_fx_records.h"

namespace {

namespace tf = testing_fixtures;

constexpr uint32_t kRate = 44100;

struct Source {
    tf::Pcm pcm;
    size_t pos = 0;
};

uint32_t sourceProc(aul_handle, void *buffer, uint32_t length, void *user) {
    auto *s = static_cast<Source *>(user);
    auto *out = static_cast<int16_t *>(buffer);
    const size_t want = length / 2;
    for (size_t i = 0; i < want; ++i) {
        out[i] = s->pcm.samples[s->pos];
        s->pos = (s->pos + 1) % s->pcm.samples.size();
    }
    return length;
}

// A tone with a little deterministic noise, so that rounding differences show.
tf::Pcm noisyTone(uint32_t rate, uint32_t channels, double seconds, double hz, double amplitude, uint32_t seed) {
    tf::Pcm pcm = tf::tone(rate, channels, seconds, hz, amplitude);
    for (auto &v : pcm.samples) {
        seed = seed * 1664525u + 1013904223u;
        const int n = static_cast<int>(v) + static_cast<int>((seed >> 16) % 601) - 300;
        v = static_cast<int16_t>(std::clamp(n, -32768, 32767));
    }
    return pcm;
}


class MixRenderReference : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("AUL_OUTPUT", "none", 1);
        ASSERT_TRUE(aul_init(0, kRate, 0, nullptr)) << aul_get_last_error();
        dir_ = tf::makeTempDir("mix-reference");
    }
    void TearDown() override {
        aul_free();
        tf::removeTree(dir_);
    }

    // Source -> input mixer -> output mixer (volume, pan) -> master.
    aul_handle strip(aul_handle master, aul_handle source, float volume, float pan) {
        const aul_handle in = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        const aul_handle out = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        EXPECT_TRUE(source && in && out);
        EXPECT_TRUE(aul_attr_set(out, AUL_ATTR_VOL, volume));
        EXPECT_TRUE(aul_attr_set(out, AUL_ATTR_PAN, pan));
        EXPECT_TRUE(aul_mixer_add(in, source, 0)) << aul_get_last_error();
        EXPECT_TRUE(aul_mixer_add(out, in, 0)) << aul_get_last_error();
        EXPECT_TRUE(aul_mixer_add(master, out, 0)) << aul_get_last_error();
        return out;
    }

    std::string dir_;
};

TEST_F(MixRenderReference, FixedProjectRendersTheRecordedSamples) {
    std::vector<Source> users(3);
    users[0].pcm = noisyTone(kRate, 2, 0.5, 220.0, 0.6, 1);
    users[1].pcm = noisyTone(kRate, 1, 0.3, 330.0, 0.5, 2);
    users[2].pcm = noisyTone(kRate, 2, 0.7, 97.0, 0.9, 3);
    ASSERT_TRUE(tf::writeWav(dir_ + "/a16.wav", noisyTone(kRate, 2, 4.0, 440.0, 0.7, 4), 16));
    ASSERT_TRUE(tf::writeWav(dir_ + "/b24.wav", noisyTone(kRate, 1, 4.0, 523.0, 0.5, 5), 24));
    ASSERT_TRUE(tf::writeWav(dir_ + "/cf.wav", noisyTone(kRate, 2, 4.0, 150.0, 0.8, 6), -32));
    ASSERT_TRUE(tf::writeWav(dir_ + "/d48.wav", noisyTone(48000, 2, 4.0, 261.0, 0.6, 7), 16));

    const aul_handle master = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    ASSERT_NE(master, 0u);
    const float volumes[] = {0.8f, 1.0f, 0.6f, 1.0f, 0.9f, 0.7f, 1.0f};
    const float pans[] = {0.0f, -0.5f, 0.3f, 0.0f, 1.0f, -0.2f, 0.0f};
    std::vector<aul_handle> outs;
    for (size_t i = 0; i < users.size(); ++i) {
        const aul_handle s = aul_stream_create(kRate, users[i].pcm.channels, AUL_STREAM_DECODE, sourceProc, &users[i]);
        outs.push_back(strip(master, s, volumes[i], pans[i]));
    }
    for (const char *name : {"a16.wav", "b24.wav", "cf.wav", "d48.wav"}) {
        const aul_handle s = aul_stream_open_file((dir_ + "/" + name).c_str(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
        ASSERT_NE(s, 0u) << name << " " << aul_get_last_error();
        const size_t i = outs.size();
        outs.push_back(strip(master, s, volumes[i], pans[i]));
    }
    const aul_fxh echo = aul_fx_set(outs[1], AUL_FX_ECHO, 0);
    const aul_fxh reverb = aul_fx_set(outs[4], AUL_FX_REVERB, 0);
    ASSERT_NE(echo, 0u);
    ASSERT_NE(reverb, 0u);
    ASSERT_TRUE(aul_attr_slide(outs[2], AUL_ATTR_VOL, 0.1f, 700));

    // Recorded from the graph as it stood before its optimisation (see the file comment), and again
    // once converters were primed with ten times the silence: the 48 kHz source's first frames then
    // fall elsewhere in libsoxr's transform blocks, which moves its converted samples by float rounding
    // only (under a hundredth of a step, the same frames in the same places).
    const uint32_t blocks[] = {441, 1000, 4410, 1};
    const uint64_t expected[] = {0xd0441e675feafcabull, 0xa0062f336a9e27a0ull, 0x95daf8a4870f0f01ull,
                                 0x8faabc2bf6aea571ull};
    size_t sounding = 0, clipped = 0;
    size_t idx = 0;
    for (uint32_t block : blocks) {
        std::vector<int16_t> buffer(static_cast<size_t>(block) * 2);
        uint64_t h = testing_fixtures::kFnvOffset;
        // Half a second per block size (the one-frame pull only 20 ms).
        const uint32_t frames = block == 1 ? 882 : kRate / 2;
        for (uint32_t done = 0; done < frames; done += block) {
            ASSERT_EQ(aul_channel_get_data(master, buffer.data(), block * 4), block * 4);
            h = testing_fixtures::fnv1a(h, buffer.data(), buffer.size() * 2);
            for (int16_t v : buffer) {
                sounding += v != 0;
                clipped += v == 32767 || v == -32768;
            }
        }
        EXPECT_EQ(h, expected[idx]) << "block " << block << ": 0x" << std::hex << h;
        ++idx;
    }
    // The reference must exercise what it guards: a sounding mix that clips in places.
    EXPECT_GT(sounding, 40000u);
    EXPECT_GT(clipped, 0u);
}

} // namespace
