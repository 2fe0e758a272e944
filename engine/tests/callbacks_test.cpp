// The signal-processing callbacks on hand-made buffers: gain and vocal-removal arithmetic with
// saturation, the level table with its eviction rule, and the record stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "EngineTest.h"

namespace {
// Packs a number into the pointer-sized user argument. It is never an address to follow: the
// record callback, for one, casts it straight back to a handle.
void *user(uint32_t value) { return reinterpret_cast<void *>(static_cast<uintptr_t>(value)); }

// The samples come in by value, so the callback's in-place edits land in a copy that is returned
// and the case's own input stays as written. The length is passed in bytes, two per sample: four
// samples go in as 8.
std::vector<int16_t> run(aul_dsp_proc dsp, aul_handle channel, std::vector<int16_t> samples, uint32_t userValue) {
    dsp(1, channel, samples.data(), static_cast<uint32_t>(samples.size() * 2), user(userValue));
    return samples;
}

constexpr aul_handle Stereo = 9001;
constexpr aul_handle Mono = 9002;
constexpr aul_handle SixChannels = 9006;
} // namespace

class CallbackTest : public EngineTest {
protected:
    // A callback is handed only a handle and a byte count, so the channel count has to be
    // registered with the fake layer first; the tests rely on it to tell mono, stereo and
    // six-channel buffers apart.
    void SetUp() override {
        EngineTest::SetUp();
        audio.setChannelCount(Stereo, 2);
        audio.setChannelCount(Mono, 1);
        audio.setChannelCount(SixChannels, 6);
    }
};

struct GainCase {
    // 10000 stands for a factor of 1. The gain test scales by it, and the vocal-removal test uses
    // it as the share of the opposite side that is taken away.
    uint32_t factorX10000;
    aul_handle channel;
    std::vector<int16_t> in;
    std::vector<int16_t> out;
};

// Fractions are cut toward zero on both signs: 3 x 0.5 = 1.5 gives 1, and -3 x 1.5 = -4.5 gives
// -4, not -5. Results past 16 bits stop at the limit, so 20000 x 2 gives 32767. The six-channel
// buffer must come back untouched although its factor is a half.
TEST_F(CallbackTest, GainScalesTruncatesAndSaturates) {
    const GainCase cases[] = {
        {10000, Stereo, {16000, -16000, 3, -3}, {16000, -16000, 3, -3}},
        {5000, Stereo, {16000, -16000, 3, -3}, {8000, -8000, 1, -1}},
        {20000, Stereo, {20000, -20000, 100, -100}, {32767, -32768, 200, -200}},
        {15000, Stereo, {-3, 3, 1, -1}, {-4, 4, 1, -1}},
        {5000, Mono, {16000, -16000}, {8000, -8000}},
        {5000, SixChannels, {16000, 16000, 16000, 16000, 16000, 16000}, {16000, 16000, 16000, 16000, 16000, 16000}},
        {0, Stereo, {32767, -32768}, {0, 0}},
    };
    const aul_dsp_proc gain = tambrel::get_GainDSP_memaddress();
    for (const GainCase &c : cases)
        EXPECT_EQ(run(gain, c.channel, c.in, c.factorX10000), c.out) << "user " << c.factorX10000;
}

// Both events lie at position 0, so a single pass opens their streams and attaches the callbacks.
// The stream records are copied out, which lets the test call the callbacks by hand later.
TEST_F(CallbackTest, EventGainAppliesTheEntrysGain) {
    tambrel::addEvent(Channel, 1, 2.0, "/music/a.wav", 0, 0, 5000, 0, 0);
    tambrel::addEvent(Channel, 2, 1.0, "/music/b.wav", 0, 0, 5000, 0, 0);
    tambrel::player_Play();
    ASSERT_TRUE(clock.runPass());
    const FakeAudioLibrary::Stream doubled = audio.stream(event(0).stream);
    const FakeAudioLibrary::Stream unity = audio.stream(event(1).stream);
    ASSERT_NE(doubled.dsp, nullptr);
    ASSERT_NE(unity.dsp, nullptr);
    EXPECT_EQ(doubled.dspPriority, 0);

    // The same buffer goes through three calls, so every expectation builds on the one before: 7
    // becomes 14 at gain 2, then 28 on the mono handle, and stays 28 at gain 1.
    std::vector<int16_t> samples{20000, -20000, 7, -7};
    doubled.dsp(1, Stereo, samples.data(), 8, doubled.dspUser);
    EXPECT_EQ(samples, (std::vector<int16_t>{32767, -32768, 14, -14}));
    doubled.dsp(1, Mono, samples.data(), 8, doubled.dspUser);
    EXPECT_EQ(samples, (std::vector<int16_t>{32767, -32768, 28, -28}));
    unity.dsp(1, Stereo, samples.data(), 8, unity.dspUser);
    EXPECT_EQ(samples, (std::vector<int16_t>{32767, -32768, 28, -28}));

    // A later gain reaches the running callback's entry even after the list has grown.
    for (int32_t id = 3; id <= 80; ++id)
        tambrel::addEvent(Channel, id, 1.0, "/music/c.wav", 100000, 0, 10, 0, 0);
    // Event 1 is a known key, so this updates its entry. The 80 events exceed the 61 entries the
    // list has after its first growth, yet the user pointer captured before must still lead to the
    // new gain: 100 x 0.5 = 50.
    tambrel::addEvent(Channel, 1, 0.5, "/music/a.wav", 0, 0, 5000, 0, 0);
    samples = {100, -100};
    doubled.dsp(1, Stereo, samples.data(), 4, doubled.dspUser);
    EXPECT_EQ(samples, (std::vector<int16_t>{50, -50}));
}

// The expected values follow left - f x right and right - f x left, worked out from the original
// pair. With f = 1, (1000, 0) gives (1000, -1000); with f = 0.5, (-3, 3) gives -4.5 and 4.5, cut
// to -4 and 4. Mono has no opposite side and stays as it is.
TEST_F(CallbackTest, VocalRemovalCancelsTheCentre) {
    const GainCase cases[] = {
        {10000, Stereo, {1000, 1000, 1000, 0}, {0, 0, 1000, -1000}},
        {5000, Stereo, {1000, 1000, -3, 3}, {500, 500, -4, 4}},
        {10000, Stereo, {32767, -32768}, {32767, -32768}},
        {0, Stereo, {1000, 0}, {1000, 0}},
        {10000, Mono, {1000, 0}, {1000, 0}},
    };
    const aul_dsp_proc vocals = tambrel::get_RemoveVocalsDSP_memaddress();
    for (const GainCase &c : cases)
        EXPECT_EQ(run(vocals, c.channel, c.in, c.factorX10000), c.out) << "user " << c.factorX10000;
}

TEST_F(CallbackTest, LevelsFollowThePeakOfTheLastBuffer) {
    const aul_dsp_proc level = tambrel::get_GetLevelDSP_memaddress();
    constexpr aul_handle neverMeasured = 41;
    int32_t left = 0, right = 0;
    // A handle without an entry reads the fixed pair 51 and 50, which differ so that swapped sides
    // would show.
    tambrel::GetRMSLevel(neverMeasured, &left, &right);
    EXPECT_EQ(left, 51);
    EXPECT_EQ(right, 50);
    EXPECT_EQ(tambrel::GetLevelListI(neverMeasured), -1);

    // 1764 frames = 7056 bytes: one whole step, so the squared peak is halved.
    std::vector<int16_t> buffer(1764 * 2, 0);
    buffer[10] = 20000;  // left
    buffer[11] = -30000; // right: no positive sample
    level(1, 42, buffer.data(), static_cast<uint32_t>(buffer.size() * 2), nullptr);
    tambrel::GetRMSLevel(42, &left, &right);
    // Halving the square divides the peak by the square root of two: 20000 / 1.41421 is about
    // 14142. The right side reads 0 because negative samples do not count toward the peak.
    EXPECT_EQ(left, 14142);
    EXPECT_EQ(right, 0);
    EXPECT_GE(tambrel::GetLevelListI(42), 0);

    // A short buffer gives the plain peak; the buffer itself is left as it was.
    std::vector<int16_t> shortBuffer{100, 32767, -5, 2};
    level(1, 42, shortBuffer.data(), 8, nullptr);
    EXPECT_EQ(shortBuffer, (std::vector<int16_t>{100, 32767, -5, 2}));
    tambrel::GetRMSLevel(42, &left, &right);
    // The new buffer replaces the earlier reading of 14142; the meter does not hold the highest
    // value seen.
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 32767);

    tambrel::get_GetLevelDSP_memaddress(); // only the first request empties the table
    // Had the second request emptied the table, this would read 51 again.
    tambrel::GetRMSLevel(42, &left, &right);
    EXPECT_EQ(left, 100);
}

// Whatever the length and wherever the peaks lie, the meter reads each side's peak of a plain scan
// (buffers under one 7056-byte step read the plain peak).
TEST_F(CallbackTest, LevelsAreEachSidesPeakWhateverTheLengthAndPlace) {
    const aul_dsp_proc level = tambrel::get_GetLevelDSP_memaddress();
    constexpr aul_handle handle = 77;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    // The lengths include an empty buffer, the neighbours of 8 and 16 frames, and 1763 frames,
    // which is 7052 bytes and so just short of a whole step.
    for (uint32_t frames : {0u, 1u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 441u, 1763u}) {
        for (int round = 0; round < 20; ++round) {
            // Mostly negative content so that the peak is a rare sample, and sometimes none above 0.
            std::vector<int16_t> buffer(frames * 2 + 2);
            for (int16_t &s : buffer)
                s = static_cast<int16_t>(-(std::abs(sample(random)) % 30000));
            // One round in four gets no planted sample and must read 0. The index is shifted into
            // 0..65535 before the remainder, so it is never negative.
            if (frames > 0 && round % 4 != 0)
                buffer[static_cast<size_t>(sample(random) + 32768) % (frames * 2)] = static_cast<int16_t>(sample(random));
            int32_t expectLeft = 0, expectRight = 0;
            for (uint32_t f = 0; f < frames; ++f) {
                expectLeft = std::max<int32_t>(expectLeft, buffer[2 * f]);
                expectRight = std::max<int32_t>(expectRight, buffer[2 * f + 1]);
            }
            buffer[frames * 2] = 32767; // past the frames: never counted
            buffer[frames * 2 + 1] = 32767;
            level(1, handle, buffer.data(), frames * 4, nullptr);
            // Starting at -1 makes a call that leaves the outputs unwritten fail even where the
            // expected peak is 0.
            int32_t left = -1, right = -1;
            tambrel::GetRMSLevel(handle, &left, &right);
            EXPECT_EQ(left, expectLeft) << frames << " frames, round " << round;
            EXPECT_EQ(right, expectRight) << frames << " frames, round " << round;
        }
    }
}

TEST_F(CallbackTest, TheTwoHundredAndFirstHandleTakesTheEntryWrittenLongestAgo) {
    const aul_dsp_proc level = tambrel::get_GetLevelDSP_memaddress();
    std::vector<int16_t> buffer{1000, 1000};
    auto measure = [&](aul_handle handle) {
        // Moving the clock before each measurement gives the entries distinct write times; with
        // equal times, which entry is the oldest would be undefined.
        clock.advanceMs(1);
        level(1, handle, buffer.data(), 4, nullptr);
    };
    for (aul_handle h = 20000; h < 20200; ++h)
        measure(h);
    for (aul_handle h = 20000; h < 20200; ++h)
        ASSERT_GE(tambrel::GetLevelListI(h), 0) << h;
    // Both positions are noted before the eviction, because an evicted handle no longer has one to
    // look up.
    const int32_t oldestEntry = tambrel::GetLevelListI(20000);
    const int32_t nextOldestEntry = tambrel::GetLevelListI(20001);

    measure(30000);
    EXPECT_EQ(tambrel::GetLevelListI(30000), oldestEntry);
    int32_t left = 0, right = 0;
    tambrel::GetRMSLevel(20000, &left, &right);
    EXPECT_EQ(left, 51) << "the evicted handle still reads a level";
    EXPECT_EQ(right, 50);

    measure(20000); // its meter runs again: it takes the entry written longest ago now
    // With 20000 evicted, 20001 became the oldest, so the returning handle takes that place and
    // 20001 loses its entry in turn.
    EXPECT_EQ(tambrel::GetLevelListI(20000), nextOldestEntry);
    EXPECT_EQ(tambrel::GetLevelListI(20001), -1);
}

TEST_F(CallbackTest, RecordStreamGivesTheCaptureThenSilenceOnceItIsGone) {
    const aul_stream_proc proc = tambrel::rec_GetCallbackAddress();
    constexpr aul_handle recording = 555;
    audio.setRecording(recording, 6);
    // The 0xEE filling shows which bytes the callback wrote: six captured bytes arrive and the
    // seventh keeps its filling, so a short read is not padded.
    std::vector<uint8_t> buffer(16, 0xEE);
    EXPECT_EQ(proc(1, buffer.data(), 16, user(recording)), 6u) << "a short read is passed on as it is";
    EXPECT_EQ(buffer[5], 0x5A);
    EXPECT_EQ(buffer[6], 0xEE);

    audio.freeRecording(recording);
    // When the read fails, the callback zeroes the whole buffer and reports the full length, so
    // the stream goes on instead of ending.
    EXPECT_EQ(proc(1, buffer.data(), 16, user(recording)), 16u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0));
}

TEST_F(CallbackTest, WmaFeedPassesTheMixUnchanged) {
    const aul_dsp_proc feed = tambrel::get_WMAEncoderFillDSP_memaddress();
    std::vector<int16_t> samples{1, -2, 3, -4};
    // The user value travels with the written data, four samples as 8 bytes, and the buffer must
    // come back unmodified because the mix is still to be heard.
    feed(1, Stereo, samples.data(), 8, user(4242));
    ASSERT_EQ(audio.wmaWrites().size(), 1u);
    EXPECT_EQ(audio.wmaWrites()[0].first, 4242u);
    EXPECT_EQ(audio.wmaWrites()[0].second.size(), 8u);
    EXPECT_EQ(samples, (std::vector<int16_t>{1, -2, 3, -4}));
}
