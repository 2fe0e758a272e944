// The device side of playback, driven by hand without threads: playing channels of several formats
// (stereo, mono, four channels, another rate) with volumes, pans, a slide and a set value ramped in,
// one that stalls now and then (the device then finds its buffer dry) and one that ends, read in
// blocks of uneven length so that every ring wraps at odd places. The device's frames are checked bit
// for bit against the figures it gave when they were recorded, in stereo and mono, with the AVX2
// loops and the baseline ones: how the device reads and sums may change, what it outputs may not.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"
#include "graph/channel.h"
#include "graph/counters.h"
#include "graph/device_mixer.h"
#include "graph/mix_kernels.h"
#include "graph/play_list.h"
#include "graph/playback_buffer.h"
#include "graph/user_stream.h"

namespace {

constexpr uint32_t kRate = 44100;

// A deterministic noisy signal, different per stream and channel, at full scale or an eighth of it;
// stalls every `stallEvery` calls (0: never) and ends after `endFrames` frames (0: never).
struct Source {
    uint32_t chans = 2;
    bool loud = false;
    uint32_t seed = 1;
    uint32_t stallEvery = 0;
    uint64_t endFrames = 0;
    uint64_t produced = 0;
    uint32_t calls = 0;
};

uint32_t sourceProc(aul_handle, void *buffer, uint32_t length, void *user) {
    auto *s = static_cast<Source *>(user);
    ++s->calls;
    if (s->stallEvery && s->calls % s->stallEvery == 0) return 0;
    auto *out = static_cast<int16_t *>(buffer);
    uint32_t frames = length / (2 * s->chans);
    bool end = false;
    if (s->endFrames && s->produced + frames >= s->endFrames) {
        frames = static_cast<uint32_t>(s->endFrames - s->produced);
        end = true;
    }
    for (uint32_t i = 0; i < frames * s->chans; ++i) {
        s->seed = s->seed * 1664525u + 1013904223u;
        out[i] = static_cast<int16_t>(static_cast<int16_t>(s->seed >> 16) / (s->loud ? 1 : 8));
    }
    s->produced += frames;
    return frames * 2 * s->chans | (end ? AUL_STREAMPROC_END : 0u);
}

struct Played {
    std::unique_ptr<Source> source;
    std::shared_ptr<aul::UserStream> channel;
};

// Renders the whole scene once and returns the hash of what the device gave.
uint64_t renderScene(uint32_t outChans) {
    struct Spec {
        uint32_t rate, chans, stallEvery;
        uint64_t endFrames;
        uint32_t bufferFrames;
    };
    const Spec specs[] = {
        {kRate, 2, 0, 0, 4410},      // stereo, set volume and pan
        {kRate, 1, 0, 0, 3000},      // mono, panned, then a volume set mid-way (ramped in)
        {kRate, 4, 0, 0, 2205},      // four channels: the device takes the first two
        {22050, 2, 0, 0, 4410},      // converted to the device rate on the way into its buffer
        {kRate, 2, 3, 0, 700},       // stalls: its buffer runs dry now and then
        {kRate, 2, 0, 30000, 4410},  // ends part-way through
        {kRate, 2, 0, 0, 1500},      // a volume slide and a pan slide
    };
    aul::PlayList list;
    std::vector<Played> played;
    aul_handle handle = 100;
    for (const Spec &s : specs) {
        Played p;
        p.source = std::make_unique<Source>();
        p.source->chans = s.chans;
        p.source->seed = handle * 7919u;
        p.source->stallEvery = s.stallEvery;
        p.source->endFrames = s.endFrames;
        p.source->loud = handle == 102;
        p.channel = std::make_shared<aul::UserStream>(handle++, s.rate, s.chans, 0u, sourceProc, p.source.get());
        p.channel->attachPlayback(std::make_unique<aul::PlaybackBuffer>(p.channel.get(), s.bufferFrames, kRate, 10));
        EXPECT_TRUE(p.channel->playback()->ok());
        p.channel->setPlaying(true);
        EXPECT_TRUE(list.add(p.channel));
        played.push_back(std::move(p));
    }
    played[0].channel->attributes().set(AUL_ATTR_VOL, 0.8f);
    played[0].channel->attributes().set(AUL_ATTR_PAN, 0.35f);
    played[1].channel->attributes().set(AUL_ATTR_PAN, -0.6f);
    played[2].channel->attributes().set(AUL_ATTR_VOL, 1.7f); // loud enough to clip the sum
    played[6].channel->attributes().slide(AUL_ATTR_VOL, 0.1f, 300);
    played[6].channel->attributes().slide(AUL_ATTR_PAN, 1.0f, 450);

    aul::DeviceMixer device(list, kRate);
    const uint32_t blocks[] = {441, 221, 37, 1024, 500, 1, 883, 256};
    std::vector<int16_t> out(2048 * 2);
    uint64_t hash = testing_fixtures::kFnvOffset;
    for (int round = 0; round < 160; ++round) {
        for (Played &p : played) {
            std::lock_guard lk(p.channel->processMutex());
            p.channel->playback()->fillLocked(10);
        }
        if (round == 40) played[1].channel->attributes().set(AUL_ATTR_VOL, 0.25f);
        const uint32_t frames = blocks[round % 8];
        device.render(out.data(), frames, outChans);
        hash = testing_fixtures::fnv1a(hash, out.data(), static_cast<size_t>(frames) * outChans * 2);
    }
    return hash;
}

TEST(DeviceMixer, OutputsTheRecordedFramesForEveryFormatGainAndDropout) {
    const uint64_t dryBefore = aul::counters().playbackUnderruns.load();
    struct Case {
        bool baselineOnly;
        uint32_t outChans;
        uint64_t expected;
    };
    // Recorded again once the converted stream stopped having a frame of silence put in wherever its
    // converter asked for more than a period (the scene without it gives the figures it gave before),
    // and again once converters were primed with ten times the silence: the converted stream's first
    // frames then fall elsewhere in libsoxr's transform blocks, which moves its float output by rounding
    // only (under a hundredth of a step, the same frames in the same places), and so a few int16 samples.
    const Case cases[] = {
        {false, 2, 6407242040614511841ull},
        {true, 2, 6407242040614511841ull},
        {false, 1, 10729960734140476635ull},
        {true, 1, 10729960734140476635ull},
    };
    for (const Case &c : cases) {
        aul::mix::useBaselineOnly(c.baselineOnly);
        EXPECT_EQ(renderScene(c.outChans), c.expected) << "baseline only " << c.baselineOnly << ", " << c.outChans << " out";
    }
    aul::mix::useBaselineOnly(false);
    EXPECT_GT(aul::counters().playbackUnderruns.load(), dryBefore) << "the stalling stream ran dry";
}

} // namespace
