// The DSP/effect chain through the C API: priority order with ties, what a callback receives, and
// effects running between DSPs by priority.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "aul.h"
#include "aul_fx_records.h"

namespace {

struct Log {
    std::vector<int> order;
    uint32_t badLengths = 0;
    uint32_t rate = 0;
    aul_handle channel = 0;
    int16_t firstSample = 0;
};
Log g_log;

void recordingDsp(aul_fxh, aul_handle channel, void *buffer, uint32_t length, void *user) {
    g_log.order.push_back(static_cast<int>(reinterpret_cast<intptr_t>(user)));
    if (length % 4 != 0) ++g_log.badLengths;
    g_log.channel = channel;
    aul_channel_info info{};
    if (aul_channel_get_info(channel, &info)) g_log.rate = info.rate; // from inside its own DSP
    g_log.firstSample = static_cast<int16_t *>(buffer)[0];
}

uint32_t silenceProc(aul_handle, void *buffer, uint32_t length, void *) {
    std::fill_n(static_cast<int16_t *>(buffer), length / 2, int16_t{0});
    return length;
}

class ChainTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
        g_log = Log{};
        stream_ = aul_stream_create(48000, 2, AUL_STREAM_DECODE, silenceProc, nullptr);
    }
    void TearDown() override { aul_free(); }
    void pullOnce() {
        std::vector<int16_t> buf(2 * 480);
        ASSERT_EQ(aul_channel_get_data(stream_, buf.data(), 480 * 4), 480u * 4);
    }
    aul_handle stream_ = 0;
};

TEST_F(ChainTest, HigherPriorityFirstTiesInTheOrderSet) {
    // Set in a scrambled order; the user value is the place each should run at.
    struct Entry {
        int priority;
        intptr_t place;
    };
    const Entry entries[] = {{10, 2}, {-1000, 5}, {100, 1}, {0, 4}, {10, 3}};
    std::vector<aul_fxh> handles;
    for (const Entry &e : entries) {
        const aul_fxh h = aul_dsp_set(stream_, recordingDsp, reinterpret_cast<void *>(e.place), e.priority);
        ASSERT_NE(h, 0u);
        handles.push_back(h);
    }
    pullOnce();
    EXPECT_EQ(g_log.order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(g_log.badLengths, 0u);
    EXPECT_EQ(g_log.channel, stream_);
    EXPECT_EQ(g_log.rate, 48000u);

    // Removed entries are never called again; the others keep their order.
    ASSERT_TRUE(aul_dsp_remove(stream_, handles[0]));
    ASSERT_TRUE(aul_dsp_remove(stream_, handles[3]));
    EXPECT_FALSE(aul_dsp_remove(stream_, handles[3]));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
    g_log.order.clear();
    pullOnce();
    EXPECT_EQ(g_log.order, (std::vector<int>{1, 3, 5}));
    // A DSP removed as an effect, or through another channel, is refused.
    const aul_handle other = aul_stream_create(44100, 2, AUL_STREAM_DECODE, silenceProc, nullptr);
    EXPECT_FALSE(aul_dsp_remove(other, handles[1]));
    EXPECT_FALSE(aul_fx_remove(stream_, handles[1]));
}

TEST_F(ChainTest, EffectsRunBetweenDspsByPriority) {
    // 40: records what the source gave; 30: writes a loud constant; 20: an effect that attenuates by
    // 60 dB; 10: records what reached it.
    struct Seen {
        int16_t at40 = -1, at10 = -1;
    } seen;
    aul_dsp_set(stream_, [](aul_fxh, aul_handle, void *b, uint32_t, void *u) {
        static_cast<Seen *>(u)->at40 = static_cast<int16_t *>(b)[100];
    }, &seen, 40);
    aul_dsp_set(stream_, [](aul_fxh, aul_handle, void *b, uint32_t len, void *) {
        std::fill_n(static_cast<int16_t *>(b), len / 2, int16_t{20000});
    }, nullptr, 30);
    aul_dsp_set(stream_, [](aul_fxh, aul_handle, void *b, uint32_t, void *u) {
        static_cast<Seen *>(u)->at10 = static_cast<int16_t *>(b)[800];
    }, &seen, 10);
    const aul_fxh fx = aul_fx_set(stream_, AUL_FX_DISTORTION, 20);
    ASSERT_NE(fx, 0u);
    const aul_fx_distortion quiet{-60.0f, 0.0f, 4000.0f, 4000.0f, 8000.0f};
    ASSERT_TRUE(aul_fx_set_parameters(fx, &quiet));
    pullOnce();
    pullOnce();
    EXPECT_EQ(seen.at40, 0);
    EXPECT_LT(std::abs(seen.at10), 200);

    ASSERT_TRUE(aul_fx_remove(stream_, fx));
    pullOnce();
    EXPECT_EQ(seen.at10, 20000);
    EXPECT_FALSE(aul_fx_set_parameters(fx, &quiet));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);

    EXPECT_EQ(aul_fx_set(stream_, 5, 0), 0u) << "no such effect type";
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ILLPARAM);
    EXPECT_EQ(aul_dsp_set(stream_, nullptr, nullptr, 0), 0u);
}

} // namespace
