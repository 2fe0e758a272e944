// Attributes and slides through the C API, on the consumer's clock (offline pulls of a mixer).
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "aul.h"

namespace {

uint32_t dcProc(aul_handle, void *buffer, uint32_t length, void *) {
    auto *s = static_cast<int16_t *>(buffer);
    for (uint32_t i = 0; i < length / 2; ++i) s[i] = 10000;
    return length;
}

class AttrTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
        mixer_ = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        source_ = aul_stream_create(44100, 1, AUL_STREAM_DECODE, dcProc, nullptr);
        ASSERT_NE(source_, 0u);
    }
    void TearDown() override { aul_free(); }
    // Pulls `frames` mixer frames in 441-frame blocks; returns the left channel.
    std::vector<int16_t> pull(uint32_t frames) {
        std::vector<int16_t> left;
        std::vector<int16_t> block(2 * 441);
        for (uint32_t done = 0; done < frames; done += 441) {
            EXPECT_EQ(aul_channel_get_data(mixer_, block.data(), 441 * 4), 441u * 4);
            for (uint32_t i = 0; i < 441; ++i) left.push_back(block[2 * i]);
        }
        return left;
    }
    float vol() const {
        float v = -1;
        EXPECT_TRUE(aul_attr_get(source_, AUL_ATTR_VOL, &v));
        return v;
    }
    aul_handle mixer_ = 0, source_ = 0;
};

TEST_F(AttrTest, SlideRunsOnTheConsumersClockFrameByFrame) {
    // A fade-in entered half-way: 0.5 sliding to 1.0 over the remaining 1000 ms.
    ASSERT_TRUE(aul_attr_set(source_, AUL_ATTR_VOL, 0.5f));
    ASSERT_TRUE(aul_attr_slide(source_, AUL_ATTR_VOL, 1.0f, 1000));
    EXPECT_TRUE(aul_attr_is_sliding(source_, AUL_ATTR_VOL));
    // Nobody consumes it yet: the slide does not move.
    EXPECT_FLOAT_EQ(vol(), 0.5f);
    ASSERT_TRUE(aul_mixer_add(mixer_, source_, 0));

    const auto a = pull(22050);
    EXPECT_NEAR(a.back(), 7500, 2);
    EXPECT_NEAR(a[11024], 6250, 2); // 250 ms
    EXPECT_LT(a[100], a[101]) << "evaluated per frame, not per block";
    EXPECT_NEAR(vol(), 0.75f, 0.001f);
    EXPECT_TRUE(aul_attr_is_sliding(source_, AUL_ATTR_VOL));

    const auto b = pull(22050);
    EXPECT_EQ(b.back(), 10000);
    EXPECT_FALSE(aul_attr_is_sliding(source_, AUL_ATTR_VOL));
    EXPECT_FLOAT_EQ(vol(), 1.0f);
}

TEST_F(AttrTest, ANewSlideReplacesTheRunningOneAndASetCancelsIt) {
    ASSERT_TRUE(aul_mixer_add(mixer_, source_, 0));
    ASSERT_TRUE(aul_attr_slide(source_, AUL_ATTR_VOL, 0.0f, 1000));
    pull(22050);
    EXPECT_NEAR(vol(), 0.5f, 0.001f);
    // Replaced mid-way: from where it is (0.5) to 1.0 over 500 ms.
    ASSERT_TRUE(aul_attr_slide(source_, AUL_ATTR_VOL, 1.0f, 500));
    const auto a = pull(11025);
    EXPECT_NEAR(a.back(), 7500, 2);
    EXPECT_TRUE(aul_attr_is_sliding(source_, AUL_ATTR_VOL));

    // A set stops the slide and is ramped across the next block instead of stepping.
    ASSERT_TRUE(aul_attr_set(source_, AUL_ATTR_VOL, 0.0f));
    EXPECT_FALSE(aul_attr_is_sliding(source_, AUL_ATTR_VOL));
    EXPECT_FLOAT_EQ(vol(), 0.0f);
    const auto b = pull(441);
    EXPECT_GT(b[0], 7000);
    EXPECT_NEAR(b[220], 3750, 60);
    EXPECT_EQ(b[440], 0);
    EXPECT_EQ(pull(441)[0], 0);
}

TEST_F(AttrTest, ValuesAreCheckedAndPanIsBounded) {
    EXPECT_FALSE(aul_attr_set(source_, 99, 1.0f));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ILLPARAM);
    EXPECT_FALSE(aul_attr_slide(source_, AUL_ATTR_VOL, std::numeric_limits<float>::quiet_NaN(), 10));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ILLPARAM);
    ASSERT_TRUE(aul_attr_set(source_, AUL_ATTR_PAN, -3.0f));
    float pan = 0;
    ASSERT_TRUE(aul_attr_get(source_, AUL_ATTR_PAN, &pan));
    EXPECT_FLOAT_EQ(pan, -1.0f);
    float freq = 0;
    ASSERT_TRUE(aul_attr_get(source_, AUL_ATTR_FREQ, &freq));
    EXPECT_FLOAT_EQ(freq, 44100.0f);
    EXPECT_FALSE(aul_attr_set(source_ + 1000, AUL_ATTR_VOL, 1.0f));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
}

} // namespace
