// Mixers through the C API: arithmetic and clipping, attributes applied by the consumer, source
// errors, ends and stalls, length limits, rate conversion accuracy, and the shortcuts stages take
// between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"
#include "aul_timeline.h"

namespace {

using testing_fixtures::Pcm;

// A user stream procedure that repeats one frame forever.
struct ConstantFrame {
    std::vector<int16_t> frame;
};
uint32_t constantProc(aul_handle, void *buffer, uint32_t length, void *user) {
    const auto &f = static_cast<ConstantFrame *>(user)->frame;
    auto *out = static_cast<int16_t *>(buffer);
    for (uint32_t i = 0; i < length / 2; ++i) out[i] = f[i % f.size()];
    return length;
}

class MixerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
        dir_ = testing_fixtures::makeTempDir("mixer-test");
    }
    void TearDown() override {
        aul_free();
        testing_fixtures::removeTree(dir_);
    }
    aul_handle constantStream(const std::vector<int16_t> &frame, uint32_t rate = 44100) {
        sources_.push_back(std::make_unique<ConstantFrame>(ConstantFrame{frame}));
        return aul_stream_create(rate, static_cast<uint32_t>(frame.size()), AUL_STREAM_DECODE, constantProc,
                                 sources_.back().get());
    }
    aul_handle wavStream(const std::string &name, const Pcm &pcm) {
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(testing_fixtures::writeWav(path, pcm));
        return aul_stream_open_file(path.c_str(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
    }
    static aul_handle decodeMixer(uint32_t chans = 2, uint32_t rate = 44100) {
        return aul_mixer_create(rate, chans, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    }
    static std::vector<int16_t> pull(aul_handle h, uint32_t frames, uint32_t chans = 2) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * chans);
        const uint32_t got = aul_channel_get_data(h, out.data(), static_cast<uint32_t>(out.size() * 2));
        EXPECT_EQ(got, out.size() * 2);
        return out;
    }

    std::string dir_;
    std::vector<std::unique_ptr<ConstantFrame>> sources_;
};

TEST_F(MixerTest, SumsApplyVolumeAndPanAndClip) {
    struct Source {
        std::vector<int16_t> frame;
        float vol = 1.0f;
        float pan = 0.0f;
    };
    struct Case {
        const char *name;
        std::vector<Source> sources;
        int16_t left, right;
    };
    const std::vector<Case> cases = {
        {"two full-scale sources clip", {{{30000, -30000}}, {{30000, -30000}}}, 32767, -32768},
        {"mono feeds both sides equally", {{{1000}}}, 1000, 1000},
        {"vol 0.5 halves", {{{1000, -2000}, 0.5f}}, 500, -1000},
        {"pan -1 silences the right", {{{1000, 2000}, 1.0f, -1.0f}}, 1000, 0},
        {"pan +0.5 lowers the left only", {{{1000, 2000}, 1.0f, 0.5f}}, 500, 2000},
        {"more than two channels: the first two", {{{1000, 2000, 3000, 4000}}}, 1000, 2000},
        {"mono source panned", {{{1000}, 0.5f, 0.5f}}, 250, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const aul_handle mixer = decodeMixer();
        for (const Source &s : c.sources) {
            const aul_handle h = constantStream(s.frame);
            ASSERT_TRUE(aul_attr_set(h, AUL_ATTR_VOL, s.vol));
            ASSERT_TRUE(aul_attr_set(h, AUL_ATTR_PAN, s.pan));
            ASSERT_TRUE(aul_mixer_add(mixer, h, 0));
        }
        const auto out = pull(mixer, 1000);
        for (size_t i = 0; i < out.size(); i += 2) {
            ASSERT_EQ(out[i], c.left) << "frame " << i / 2;
            ASSERT_EQ(out[i + 1], c.right) << "frame " << i / 2;
        }
    }
}

TEST_F(MixerTest, EveryStageClipsAndGetDataIgnoresTheChannelsOwnVolume) {
    const aul_handle inner = decodeMixer();
    const aul_handle outer = decodeMixer();
    ASSERT_TRUE(aul_mixer_add(inner, constantStream({30000, 30000}), 0));
    ASSERT_TRUE(aul_mixer_add(inner, constantStream({30000, 30000}), 0));
    ASSERT_TRUE(aul_attr_set(inner, AUL_ATTR_VOL, 0.5f));
    ASSERT_TRUE(aul_mixer_add(outer, inner, 0));
    // The inner sum is clipped to 32767 before the outer mixer halves it: 16384, not 30000.
    EXPECT_EQ(pull(outer, 100)[0], 16384);

    const aul_handle quiet = constantStream({1000, -1000});
    ASSERT_TRUE(aul_attr_set(quiet, AUL_ATTR_VOL, 0.25f));
    const auto raw = pull(quiet, 10);
    EXPECT_EQ(raw[0], 1000);
    EXPECT_EQ(raw[1], -1000);
    EXPECT_EQ(pull(inner, 10)[0], 32767); // the inner mixer's own VOL 0.5 is not in its data either
}

TEST_F(MixerTest, SourceErrors) {
    const aul_handle mixer = decodeMixer();
    const aul_handle other = decodeMixer();
    const aul_handle source = constantStream({1, 1});
    const aul_handle playing = aul_stream_create(44100, 2, 0, constantProc, nullptr);

    ASSERT_TRUE(aul_mixer_add(mixer, source, 0));
    EXPECT_FALSE(aul_mixer_add(other, source, 0));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ALREADY);
    EXPECT_FALSE(aul_mixer_add(mixer, playing, 0));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_DECODE);
    EXPECT_FALSE(aul_mixer_add(mixer, mixer, 0));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ILLPARAM);
    ASSERT_TRUE(aul_mixer_add(other, mixer, 0));
    EXPECT_FALSE(aul_mixer_add(mixer, other, 0)) << "a loop of mixers";
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ILLPARAM);

    // The player thread adds to a mixer the UI has just freed: invalid handle, and the source is free
    // to go elsewhere.
    ASSERT_TRUE(aul_stream_free(mixer));
    const aul_handle fresh = constantStream({1, 1});
    EXPECT_FALSE(aul_mixer_add(mixer, fresh, 0));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
    EXPECT_FALSE(aul_mixer_remove(source)) << "freeing the mixer detached its sources";
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
    EXPECT_TRUE(aul_mixer_add(other, source, 0));
    EXPECT_TRUE(aul_mixer_remove(source));
    EXPECT_FALSE(aul_mixer_remove(source));
}

TEST_F(MixerTest, EndedStalledAndStoppedSourcesLeaveANonStopMixerRunning) {
    const aul_handle mixer = decodeMixer();
    const aul_handle file = wavStream("short.wav", testing_fixtures::dc(44100, 2, 1000, 1234));
    ASSERT_NE(file, 0u);
    ASSERT_TRUE(aul_mixer_add(mixer, file, 0));
    auto out = pull(mixer, 441 * 4);
    for (size_t f = 0; f < 441 * 4; ++f) ASSERT_EQ(out[2 * f], f < 1000 ? 1234 : 0) << "frame " << f;
    out = pull(mixer, 441); // still full blocks, silence
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(aul_mixer_remove(file)) << "an ended source stays attached";

    // A procedure that returns half of what is asked: what came is mixed, the rest is silence, and the
    // procedure is asked again next block.
    struct Half {
        int calls = 0;
    } half;
    const aul_handle stalling = aul_stream_create(
        44100, 2, AUL_STREAM_DECODE,
        [](aul_handle, void *buffer, uint32_t length, void *user) -> uint32_t {
            ++static_cast<Half *>(user)->calls;
            auto *s = static_cast<int16_t *>(buffer);
            for (uint32_t i = 0; i < length / 4; ++i) s[i] = 700;
            return length / 2;
        },
        &half);
    const aul_handle mixer2 = decodeMixer();
    ASSERT_TRUE(aul_mixer_add(mixer2, stalling, 0));
    for (int block = 0; block < 3; ++block) {
        out = pull(mixer2, 400);
        EXPECT_EQ(out[0], 700);
        EXPECT_EQ(out[2 * 199], 700);
        EXPECT_EQ(out[2 * 200], 0);
    }
    EXPECT_EQ(half.calls, 3);

    // Stopping a decoding source ends its contribution at once.
    const aul_handle steady = constantStream({500, 500});
    ASSERT_TRUE(aul_mixer_add(mixer2, steady, 0));
    EXPECT_EQ(pull(mixer2, 10)[2 * 9], 500);
    ASSERT_TRUE(aul_channel_stop(steady));
    ASSERT_TRUE(aul_channel_stop(stalling));
    EXPECT_EQ(pull(mixer2, 10)[0], 0);
}

TEST_F(MixerTest, FileSourcesArriveFrameExactWhileReadAheadRuns) {
    // Pulled far faster than real time, so the puller keeps overtaking the read-ahead and decoding
    // itself: every frame must still come once and in order.
    const uint32_t frames = 44100 * 3;
    const aul_handle file = wavStream("ramp.wav", testing_fixtures::ramp(44100, 2, frames, 7));
    ASSERT_NE(file, 0u);
    const aul_handle mixer = decodeMixer();
    ASSERT_TRUE(aul_mixer_add(mixer, file, 0));
    for (uint32_t done = 0; done < frames; done += 441) {
        const auto out = pull(mixer, 441);
        for (uint32_t i = 0; i < 441; ++i) {
            const auto expected = static_cast<int16_t>(static_cast<uint16_t>((done + i) * 7));
            ASSERT_EQ(out[2 * i], expected) << "frame " << done + i;
            ASSERT_EQ(out[2 * i + 1], static_cast<int16_t>(static_cast<uint16_t>(expected + 1)));
        }
        if (done % 44100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it catch up
    }
}

TEST_F(MixerTest, AddExLimitCountsSourceBytes) {
    // A 48 kHz mono source limited to 0.1 s of its own bytes lasts 0.1 s of the 44.1 kHz mixer.
    const aul_handle source = constantStream({8000}, 48000);
    const uint64_t limit = aul_channel_seconds_to_bytes(source, 0.1);
    ASSERT_EQ(limit, 9600u);
    const aul_handle mixer = decodeMixer();
    ASSERT_TRUE(aul_mixer_add_ex(mixer, source, 0, 0, limit));
    const auto out = pull(mixer, 8820);
    uint32_t last = 0;
    for (uint32_t f = 0; f < 8820; ++f)
        if (std::abs(out[2 * f]) > 4000) last = f;
    EXPECT_NEAR(last, 4410, 3);
    EXPECT_EQ(out[2 * 6000], 0);
}

// A deterministic noisy signal of any channel count that may end after a number of frames.
struct Noise {
    uint32_t chans = 2;
    uint32_t seed = 1;
    int amplitude = 20000;
    uint64_t endFrame = UINT64_MAX;
    uint64_t frame = 0;
};
uint32_t noiseProc(aul_handle, void *buffer, uint32_t length, void *user) {
    auto *n = static_cast<Noise *>(user);
    auto *out = static_cast<int16_t *>(buffer);
    const uint64_t want = length / (2 * n->chans);
    const uint64_t frames = std::min<uint64_t>(want, n->endFrame - n->frame);
    for (uint64_t i = 0; i < frames * n->chans; ++i) {
        n->seed = n->seed * 1664525u + 1013904223u;
        out[i] = static_cast<int16_t>(static_cast<int>((n->seed >> 8) % (2u * n->amplitude + 1)) - n->amplitude);
    }
    n->frame += frames;
    const auto bytes = static_cast<uint32_t>(frames * 2 * n->chans);
    return frames < want ? (bytes | AUL_STREAMPROC_END) : bytes;
}

void keepDsp(aul_fxh, aul_handle, void *, uint32_t, void *) {}

TEST_F(MixerTest, ShortcutsBetweenStagesGiveWhatObservedStagesGive) {
    // The same graph twice: once with a DSP on every mixer, so that every stage hands int16 blocks on
    // and none is passed through, once bare, so that stages hand float sums on and lone unity sources
    // pass. Sources: a lone stereo one whose volume leaves unity and comes back, a lone one that ends
    // mid-block (the rest of the block is silence), two summed (one mono,
    // one ending mid-block), a mono mixer averaging a stereo source, a three-channel source, a stage
    // at another rate (its float sum goes through the converter), a mixer that is not non-stop and
    // whose source ends, and loud sums that clip at inner stages.
    struct Graph {
        std::vector<std::unique_ptr<Noise>> noises;
        aul_handle master = 0, lone = 0, pannedOut = 0;
    };
    const auto build = [&](bool observed, Graph &g) {
        const auto noise = [&](Noise n, uint32_t rate = 44100) {
            g.noises.push_back(std::make_unique<Noise>(n));
            return aul_stream_create(rate, n.chans, AUL_STREAM_DECODE, noiseProc, g.noises.back().get());
        };
        const auto mixer = [&](uint32_t chans, uint32_t rate = 44100, bool nonstop = true) {
            const aul_handle m = aul_mixer_create(rate, chans, AUL_STREAM_DECODE | (nonstop ? AUL_MIXER_NONSTOP : 0));
            if (observed) {
                EXPECT_NE(aul_dsp_set(m, keepDsp, nullptr, 0), 0u);
            }
            return m;
        };
        const auto add = [](aul_handle m, aul_handle s) { EXPECT_TRUE(aul_mixer_add(m, s, 0)) << aul_get_last_error(); };
        g.master = mixer(2);
        // A strip: source(s) -> input mixer -> output mixer -> master.
        const auto strip = [&](std::vector<aul_handle> sources, uint32_t inChans = 2) {
            const aul_handle in = mixer(inChans), out = mixer(2);
            for (aul_handle s : sources) add(in, s);
            add(out, in);
            add(g.master, out);
            return out;
        };
        g.lone = noise({2, 11});
        strip({g.lone});
        g.pannedOut = strip({noise({2, 12, 30000}), noise({1, 13, 30000, 1000})});
        aul_attr_set(g.pannedOut, AUL_ATTR_VOL, 0.7f);
        strip({noise({2, 14})}, 1);
        strip({noise({2, 18, 20000, 2500})});
        strip({noise({3, 15})});
        const aul_handle slow = mixer(2, 48000);
        add(slow, noise({2, 16}, 48000));
        strip({slow});
        const aul_handle ending = mixer(2, 44100, false);
        add(ending, noise({2, 17, 20000, 3000}));
        add(g.master, ending);
    };
    Graph a, b;
    build(true, a);
    build(false, b);
    size_t block = 0, clipped = 0;
    for (const uint32_t frames : {441u, 100u, 1u, 1000u, 441u, 441u, 4410u, 441u, 441u, 777u, 441u, 441u}) {
        SCOPED_TRACE(testing::Message() << "block " << block << " of " << frames << " frames");
        for (Graph *g : {&a, &b}) {
            if (block == 2) aul_attr_set(g->lone, AUL_ATTR_VOL, 0.5f);
            if (block == 5) aul_attr_set(g->lone, AUL_ATTR_VOL, 1.0f);
            if (block == 6) aul_attr_slide(g->pannedOut, AUL_ATTR_PAN, -0.6f, 50);
        }
        const auto fromA = pull(a.master, frames), fromB = pull(b.master, frames);
        for (size_t i = 0; i < fromA.size(); ++i) {
            ASSERT_EQ(fromB[i], fromA[i]) << "sample " << i;
            clipped += fromA[i] == 32767 || fromA[i] == -32768;
        }
        ++block;
    }
    EXPECT_GT(clipped, 0u) << "the sums must be loud enough to clip";
}

// A mono user stream whose frame n holds n + 1, so that a mixed sample names the source frame it came
// from and 0 means "nothing of the source".
struct Counter {
    int16_t next = 1;
};
uint32_t counterProc(aul_handle, void *buffer, uint32_t length, void *user) {
    auto *c = static_cast<Counter *>(user);
    auto *out = static_cast<int16_t *>(buffer);
    for (uint32_t i = 0; i < length / 2; ++i) out[i] = c->next++;
    return length;
}

// add_ex's start: the source's frame 0 lands exactly `start` frames into the mixer's next block,
// whatever the blocks the mixer is pulled in, and nothing of it is taken before (it counts from 1 on
// from there, frame by frame).
TEST_F(MixerTest, AddExStartPlacesTheSourcesFirstFrameExactly) {
    struct Case {
        uint64_t start;
        uint32_t block;
    };
    for (const Case c : {Case{0, 441}, Case{1, 441}, Case{100, 441}, Case{440, 441}, Case{441, 441}, Case{1000, 441},
                         Case{1000, 64}, Case{5000, 4096}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", blocks of " << c.block);
        Counter counter;
        const aul_handle source = aul_stream_create(44100, 1, AUL_STREAM_DECODE, counterProc, &counter);
        const aul_handle mixer = decodeMixer();
        pull(mixer, 300); // a mixer already running: the start counts from its next block
        ASSERT_TRUE(aul_mixer_add_ex(mixer, source, 0, c.start, 0));
        std::vector<int16_t> left;
        while (left.size() < c.start + 2000) {
            const auto out = pull(mixer, c.block);
            for (uint32_t i = 0; i < c.block; ++i) left.push_back(out[2 * i]);
        }
        for (uint64_t f = 0; f < c.start; ++f) ASSERT_EQ(left[f], 0) << "frame " << f;
        for (uint64_t f = c.start; f < c.start + 2000; ++f)
            ASSERT_EQ(left[f], static_cast<int16_t>(f - c.start + 1)) << "frame " << f;
        aul_stream_free(mixer);
        aul_stream_free(source);
    }
}

// add_ex with a frame of the mixer's timeline: blocks the mixer produces between reading its clock and
// the add do not move the source; a frame already produced means the next block, from the source's
// first frame.
TEST_F(MixerTest, AddExAtAFrameOfTheTimelineHoldsWhateverTheMixerProducesMeanwhile) {
    struct Case {
        uint64_t ahead;  // the target, in frames after the clock's reading
        uint32_t moved;  // frames the mixer produced between the reading and the add
        uint64_t joins;  // where the source's first frame lands, after the reading
    };
    for (const Case c : {Case{1000, 0, 1000}, Case{1000, 441, 1000}, Case{1000, 999, 1000}, Case{1000, 1000, 1000},
                         Case{100, 441, 441}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.ahead << " ahead, " << c.moved << " produced meanwhile");
        Counter counter;
        const aul_handle source = aul_stream_create(44100, 1, AUL_STREAM_DECODE, counterProc, &counter);
        const aul_handle mixer = decodeMixer();
        pull(mixer, 300);
        aul_mixer_clock clock{};
        ASSERT_TRUE(aul_mixer_get_clock(mixer, &clock));
        std::vector<int16_t> left;
        if (c.moved != 0) {
            const auto out = pull(mixer, c.moved);
            for (uint32_t i = 0; i < c.moved; ++i) left.push_back(out[2 * i]);
        }
        ASSERT_TRUE(aul_mixer_add_ex(mixer, source, AUL_MIXER_START_AT, clock.frames + c.ahead, 0));
        while (left.size() < c.joins + 2000) {
            const auto out = pull(mixer, 256);
            for (uint32_t i = 0; i < 256; ++i) left.push_back(out[2 * i]);
        }
        for (uint64_t f = 0; f < c.joins; ++f) ASSERT_EQ(left[f], 0) << "frame " << f;
        for (uint64_t f = c.joins; f < c.joins + 2000; ++f)
            ASSERT_EQ(left[f], static_cast<int16_t>(f - c.joins + 1)) << "frame " << f;
        aul_stream_free(mixer);
        aul_stream_free(source);
    }
}

// While it waits, the source is not consumed: its limit, its slide and its rate converter all begin at
// the join. A mixer that is not non-stop hands the wait out as silence instead of stalling.
TEST_F(MixerTest, AddExStartWaitsWithoutConsumingTheSource) {
    const aul_handle limited = constantStream({8000}, 48000);
    const aul_handle sliding = constantStream({8000});
    ASSERT_TRUE(aul_attr_set(sliding, AUL_ATTR_VOL, 0.0f));
    ASSERT_TRUE(aul_attr_slide(sliding, AUL_ATTR_VOL, 1.0f, 100));
    const aul_handle mixerA = decodeMixer(1);
    const aul_handle mixerB = aul_mixer_create(44100, 1, AUL_STREAM_DECODE); // stalls without sources
    ASSERT_TRUE(aul_mixer_add_ex(mixerA, limited, 0, 3000, aul_channel_seconds_to_bytes(limited, 0.1)));
    ASSERT_TRUE(aul_mixer_add_ex(mixerB, sliding, 0, 3000, 0));
    std::vector<int16_t> a, b;
    for (int block = 0; block < 40; ++block) {
        const auto outA = pull(mixerA, 441, 1);
        a.insert(a.end(), outA.begin(), outA.end());
        std::vector<int16_t> outB(441);
        ASSERT_EQ(aul_channel_get_data(mixerB, outB.data(), 882), 882u) << "block " << block;
        b.insert(b.end(), outB.begin(), outB.end());
    }
    // The 48 kHz source, limited to 0.1 s, sounds from frame 3000 for 4410 frames.
    uint32_t first = 0, last = 0;
    for (uint32_t f = 0; f < a.size(); ++f)
        if (std::abs(a[f]) > 4000) {
            if (first == 0) first = f;
            last = f;
        }
    EXPECT_NEAR(first, 3000, 2);
    EXPECT_NEAR(last, 3000 + 4410, 3);
    for (uint32_t f = 0; f < 3000; ++f) ASSERT_EQ(a[f], 0) << "frame " << f;
    // The slide over 100 ms starts at the join: half way 50 ms later.
    EXPECT_EQ(b[2999], 0);
    EXPECT_LT(b[3000], 100);
    EXPECT_NEAR(b[3000 + 2205], 4000, 100);
    EXPECT_EQ(b[3000 + 4410 + 10], 8000);
}

TEST_F(MixerTest, MixerClockCountsFramesAndTheLastBlock) {
    const aul_handle mixer = decodeMixer();
    aul_mixer_clock clock{};
    ASSERT_TRUE(aul_mixer_get_clock(mixer, &clock));
    EXPECT_EQ(clock.frames, 0u);
    EXPECT_EQ(clock.block_frames, 0u);
    EXPECT_EQ(clock.rate, 44100u);
    // Pulled back to back: one block, unless the machine held the second pull up (the grouping by
    // pull times is tested with the times given in the clock's own test).
    pull(mixer, 441);
    pull(mixer, 300);
    ASSERT_TRUE(aul_mixer_get_clock(mixer, &clock));
    EXPECT_EQ(clock.frames, 741u);
    EXPECT_TRUE(clock.block_frames == 741u || clock.block_frames == 300u) << clock.block_frames;
    // Pulled later: a block of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pull(mixer, 200);
    ASSERT_TRUE(aul_mixer_get_clock(mixer, &clock));
    EXPECT_EQ(clock.frames, 941u);
    EXPECT_EQ(clock.block_frames, 200u);
    EXPECT_LT(clock.block_age_us, 10000000u);

    const aul_handle stream = constantStream({1, 2});
    EXPECT_FALSE(aul_mixer_get_clock(stream, &clock));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
    EXPECT_FALSE(aul_mixer_get_clock(mixer, nullptr));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ILLPARAM);
    aul_stream_free(mixer);
    EXPECT_FALSE(aul_mixer_get_clock(mixer, &clock));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
}

// Frequency from upward zero crossings, interpolated between samples.
double measureHz(const std::vector<int16_t> &stereo, uint32_t rate) {
    double first = -1, lastCrossing = -1;
    int cycles = -1;
    for (size_t f = 1; f < stereo.size() / 2; ++f) {
        const double a = stereo[2 * (f - 1)], b = stereo[2 * f];
        if (a < 0 && b >= 0) {
            const double t = (f - 1) + a / (a - b);
            if (first < 0) first = t;
            lastCrossing = t;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * rate / (lastCrossing - first) : 0.0;
}

TEST_F(MixerTest, ConvertsRatesWithoutDriftOrDelay) {
    // 10 s of 1 kHz at 48 kHz, with impulses on the right channel.
    const uint64_t frames = 480000;
    Pcm pcm = testing_fixtures::tone(48000, 2, 10.0, 1000.0, 0.5);
    const std::vector<uint64_t> clicks = {1000, 48000, 240001, 479000};
    for (size_t f = 0; f < frames; ++f) pcm.samples[2 * f + 1] = 0;
    for (uint64_t k : clicks) pcm.samples[2 * k + 1] = 30000;
    const aul_handle source = wavStream("tone48k.wav", pcm);
    ASSERT_NE(source, 0u);
    const aul_handle mixer = decodeMixer();
    ASSERT_TRUE(aul_mixer_add(mixer, source, 0));

    const uint32_t outFrames = 441000 + 4410;
    std::vector<int16_t> out;
    while (out.size() < outFrames * 2) {
        const auto block = pull(mixer, 1764); // the export's step
        out.insert(out.end(), block.begin(), block.end());
    }
    out.resize(outFrames * 2);

    std::vector<int16_t> body(out.begin(), out.begin() + 441000 * 2);
    EXPECT_NEAR(measureHz(body, 44100), 1000.0, 1.0);

    uint32_t lastLoud = 0;
    for (uint32_t f = 0; f < outFrames; ++f)
        if (std::abs(out[2 * f]) > 8000) lastLoud = f;
    EXPECT_NEAR(lastLoud, 441000, 25) << "the tone ends where 10 s end";

    for (uint64_t k : clicks) {
        const auto expected = static_cast<long>(std::lround(k * 44100.0 / 48000.0));
        long peak = expected - 20;
        for (long f = expected - 20; f <= expected + 20; ++f)
            if (out[2 * f + 1] > out[2 * peak + 1]) peak = f;
        EXPECT_NEAR(peak, expected, 1) << "click at source frame " << k;
    }
}

} // namespace
