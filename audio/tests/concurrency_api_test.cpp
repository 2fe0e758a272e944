// Structural calls while other threads pull the graph: freeing and removing sources, removing DSPs and
// freeing mixers must wait for the block in progress and then never call back again. Meant to run
// under ThreadSanitizer and AddressSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"

namespace {

// What a callback may touch; deleted as soon as the call that detaches it returns, so a late call is a
// use after free (ASan) as well as a counted violation.
struct Probe {
    std::atomic<bool> detached{false};
    std::atomic<int> calls{0};
};
std::atomic<int> g_lateCalls{0};

void probeDsp(aul_fxh, aul_handle, void *, uint32_t, void *user) {
    auto *p = static_cast<Probe *>(user);
    if (p->detached.load()) ++g_lateCalls;
    ++p->calls;
}

uint32_t probeProc(aul_handle, void *buffer, uint32_t length, void *user) {
    auto *p = static_cast<Probe *>(user);
    if (p->detached.load()) ++g_lateCalls;
    std::memset(buffer, 0x11, length);
    return length;
}

TEST(GraphConcurrency, FreeAndRemoveWhileOtherThreadsPull) {
    ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_BUFFER_MS, 30));
    ASSERT_TRUE(aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 5));
    // One tree pulled by the update thread, one pulled here by a thread of ours (an offline export).
    const aul_handle playing = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    const aul_handle offline = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    ASSERT_TRUE(aul_channel_play(playing, false));
    std::atomic<bool> stop{false};
    std::thread puller([&] {
        std::vector<int16_t> buf(882);
        while (!stop.load()) ASSERT_EQ(aul_channel_get_data(offline, buf.data(), 1764), 1764u);
    });

    // Every third source is a file stream, so the read-ahead thread is part of the race too.
    const std::string dir = testing_fixtures::makeTempDir("concurrency-test");
    const std::string wav = dir + "/source.wav";
    ASSERT_TRUE(testing_fixtures::writeWav(wav, testing_fixtures::tone(48000, 2, 2.0, 300.0)));

    std::mt19937 rng(7);
    for (int i = 0; i < 600; ++i) {
        const aul_handle root = (i % 2) ? playing : offline;
        const aul_handle inner = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        auto streamProbe = std::make_unique<Probe>();
        auto dspProbe = std::make_unique<Probe>();
        auto mixerProbe = std::make_unique<Probe>();
        // Some at 48 kHz so that the converter's pull path is exercised too.
        const aul_handle stream =
            i % 3 == 2 ? aul_stream_open_file(wav.c_str(), AUL_STREAM_DECODE)
                       : aul_stream_create(i % 3 ? 44100 : 48000, 2, AUL_STREAM_DECODE, probeProc, streamProbe.get());
        ASSERT_NE(stream, 0u);
        const aul_fxh dsp = aul_dsp_set(stream, probeDsp, dspProbe.get(), 0);
        const aul_fxh mixerDsp = aul_dsp_set(inner, probeDsp, mixerProbe.get(), 0);
        ASSERT_TRUE(aul_mixer_add(inner, stream, 0));
        ASSERT_TRUE(aul_mixer_add(root, inner, 0));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));

        switch (rng() % 4) {
        case 0: // the DSP goes, then the stream, then the mixer
            ASSERT_TRUE(aul_dsp_remove(stream, dsp));
            dspProbe->detached = true;
            dspProbe.reset();
            ASSERT_TRUE(aul_stream_free(stream));
            streamProbe->detached = true;
            ASSERT_TRUE(aul_stream_free(inner));
            mixerProbe->detached = true;
            break;
        case 1: // removed from its mixer first; freed later
            ASSERT_TRUE(aul_mixer_remove(stream));
            streamProbe->detached = dspProbe->detached = true;
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1000));
            ASSERT_TRUE(aul_stream_free(stream));
            ASSERT_TRUE(aul_mixer_remove(inner));
            mixerProbe->detached = true;
            ASSERT_TRUE(aul_stream_free(inner));
            break;
        case 2: // the mixer is freed under a live source, which is then freed on its own
            ASSERT_TRUE(aul_stream_free(inner));
            mixerProbe->detached = streamProbe->detached = dspProbe->detached = true;
            EXPECT_FALSE(aul_mixer_add(inner, stream, 0));
            EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
            ASSERT_TRUE(aul_stream_free(stream));
            break;
        default: // the mixer's own DSP goes while the tree runs
            ASSERT_TRUE(aul_dsp_remove(inner, mixerDsp));
            mixerProbe->detached = true;
            ASSERT_TRUE(aul_stream_free(stream));
            streamProbe->detached = dspProbe->detached = true;
            ASSERT_TRUE(aul_stream_free(inner));
            break;
        }
        streamProbe.reset();
        dspProbe.reset();
        mixerProbe.reset();
    }
    stop = true;
    puller.join();
    EXPECT_EQ(g_lateCalls.load(), 0);
    ASSERT_TRUE(aul_free());
    testing_fixtures::removeTree(dir);
}

// A procedure that notes being entered while it is already running: two threads pulling its stream
// at once, past the stream's processing lock.
std::atomic<bool> g_inOverlapProc{false};
std::atomic<int> g_overlaps{0};
uint32_t overlapNotingProc(aul_handle, void *buffer, uint32_t length, void *) {
    if (g_inOverlapProc.exchange(true)) ++g_overlaps;
    std::memset(buffer, 0, length);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    g_inOverlapProc = false;
    return length;
}

// A source at another rate than its mixer's is pulled as it is added (its converter takes its
// look-ahead): under the source's lock, like every pull, while another thread pulls the source itself.
TEST(GraphConcurrency, AddingASourceAtAnotherRatePullsItUnderItsLock) {
    ASSERT_TRUE(aul_init(0, 44100, 0, nullptr));
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    const aul_handle source = aul_stream_create(48000, 2, AUL_STREAM_DECODE, overlapNotingProc, nullptr);
    std::atomic<bool> stop{false};
    std::thread puller([&] {
        std::vector<int16_t> buf(96 * 2);
        while (!stop.load()) aul_channel_get_data(source, buf.data(), 96 * 4);
    });
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(aul_mixer_add(mixer, source, 0));
        ASSERT_TRUE(aul_mixer_remove(source));
    }
    stop = true;
    puller.join();
    EXPECT_EQ(g_overlaps.load(), 0);
    ASSERT_TRUE(aul_free());
}

} // namespace
