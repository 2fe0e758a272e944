// Streams through the C API: lengths, seconds and bytes in the stream's own format, sample-exact
// positions, the end of a file stream, user stream ends, and play/stop on decoding channels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"

namespace {

using testing_fixtures::Pcm;

// These tests drive streams synchronously: each one creates or opens a channel, pulls bytes from
// it with aul_channel_get_data, and compares counts and samples with values worked out from the
// format. The fixture supplies an initialised layer and a temporary directory that holds the
// generated audio files. Failure shows as 0, false or 0xFFFFFFFF depending on the call, and the
// reason comes from aul_get_last_error, so that has to be read before another layer call can
// replace it.
class StreamTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr));
        dir_ = testing_fixtures::makeTempDir("stream-test");
    }
    // The layer goes first, which also releases handles a test left open, and only then are the
    // files under those streams deleted.
    void TearDown() override {
        aul_free();
        testing_fixtures::removeTree(dir_);
    }
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(StreamTest, LengthsPositionsAndSecondsInTheStreamsOwnFormat) {
    struct Case {
        const char *name;
        uint32_t rate, chans;
        int bits;
        bool compressed;
    };
    const Case cases[] = {
        {"pcm16_44100_stereo.wav", 44100, 2, 16, false},
        {"pcm16_22050_mono.wav", 22050, 1, 16, false},
        {"pcm24_48000_stereo.wav", 48000, 2, 24, false},
        {"mp3_44100_stereo.mp3", 44100, 2, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Integer arithmetic, exact for these even rates: 44100 gives 66150 frames, 22050 gives
        // 33075.
        const uint64_t frames = c.rate * 3 / 2; // 1.5 s
        // Both generators must yield the same number of frames, because the length check below
        // uses `frames` for the MP3 as well.
        const Pcm pcm = c.compressed ? testing_fixtures::tone(c.rate, c.chans, 1.5, 440.0)
                                     : testing_fixtures::ramp(c.rate, c.chans, frames, 3);
        const bool written = c.compressed
                                 ? testing_fixtures::writeCompressed(path(c.name), pcm, testing_fixtures::Codec::Mp3)
                                 : testing_fixtures::writeWav(path(c.name), pcm, c.bits);
        ASSERT_TRUE(written);
        const aul_handle h = aul_stream_open_file(path(c.name).c_str(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
        ASSERT_NE(h, 0u) << aul_get_last_error();

        aul_channel_info info{};
        ASSERT_TRUE(aul_channel_get_info(h, &info));
        EXPECT_EQ(info.rate, c.rate);
        EXPECT_EQ(info.chans, c.chans);
        EXPECT_EQ(info.kind, AUL_KIND_FILE);
        // Two bytes per sample whatever the file holds: the 24-bit file is delivered as 16-bit
        // too, so its stereo frame is 4 bytes, not 6.
        const uint32_t frameBytes = c.chans * 2;
        EXPECT_EQ(aul_channel_seconds_to_bytes(h, 1.0), uint64_t{c.rate} * frameBytes);
        // A millisecond is rarely a whole number of frames, so the result rounds down to one: 44.1
        // frames at 44100 Hz become 44, which is 176 bytes in stereo.
        EXPECT_EQ(aul_channel_seconds_to_bytes(h, 0.001), uint64_t{c.rate / 1000} * frameBytes);
        EXPECT_DOUBLE_EQ(aul_channel_bytes_to_seconds(h, uint64_t{c.rate} * frameBytes / 2), 0.5);

        const uint64_t length = aul_channel_get_length(h, AUL_POS_BYTE);
        EXPECT_EQ(length, frames * frameBytes);

        // The length is exactly what get_data delivers from the start.
        std::vector<int16_t> all(frames * c.chans + 4096);
        uint64_t delivered = 0;
        // For 44100 Hz stereo the 264600 bytes arrive as six reads of 40000 and one of 24600; the
        // read after that fails and ends the loop.
        for (;;) {
            const uint32_t got = aul_channel_get_data(h, reinterpret_cast<char *>(all.data()) + delivered, 40000);
            if (got == 0xFFFFFFFFu) break;
            delivered += got;
            ASSERT_LE(delivered, all.size() * 2);
        }
        // The loop stops on any failure, so the error code is what tells a normal end from a
        // broken read.
        EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ENDED);
        EXPECT_EQ(delivered, length);

        // A seek lands on the exact frame.
        for (uint64_t k : {uint64_t{0}, uint64_t{1}, frames / 3, frames - 1}) {
            ASSERT_TRUE(aul_channel_set_position(h, k * frameBytes, AUL_POS_BYTE));
            int16_t first[2] = {};
            ASSERT_EQ(aul_channel_get_data(h, first, frameBytes), frameBytes);
            // Compared with the sequential read rather than the generated signal, so the check
            // also holds for lossy MP3. Samples are interleaved, hence frame k starts at k *
            // chans.
            EXPECT_EQ(first[0], all[k * c.chans]) << "frame " << k;
        }
        // Beyond the end: refused, and the stream carries on where it was.
        ASSERT_TRUE(aul_channel_set_position(h, 10 * frameBytes, AUL_POS_BYTE));
        EXPECT_FALSE(aul_channel_set_position(h, length + frameBytes, AUL_POS_BYTE));
        EXPECT_EQ(aul_get_last_error(), AUL_ERROR_POSITION);
        int16_t next[2] = {};
        ASSERT_EQ(aul_channel_get_data(h, next, frameBytes), frameBytes);
        EXPECT_EQ(next[0], all[10 * c.chans]);
        EXPECT_TRUE(aul_stream_free(h));
    }
}

// The file holds 1000 stereo frames, 4000 bytes: a full 2400, the remaining 1600, and only then
// the failure.
TEST_F(StreamTest, FileStreamEndsWithAShortReadThenEnded) {
    ASSERT_TRUE(testing_fixtures::writeWav(path("end.wav"), testing_fixtures::dc(44100, 2, 1000, 5)));
    const aul_handle h = aul_stream_open_file(path("end.wav").c_str(), AUL_STREAM_DECODE);
    ASSERT_NE(h, 0u);
    std::vector<int16_t> buf(2 * 600);
    EXPECT_EQ(aul_channel_get_data(h, buf.data(), 2400), 2400u);
    EXPECT_EQ(aul_channel_get_data(h, buf.data(), 2400), 1600u);
    EXPECT_EQ(aul_channel_get_data(h, buf.data(), 2400), 0xFFFFFFFFu);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ENDED);
    // A new position revives it.
    ASSERT_TRUE(aul_channel_set_position(h, 0, AUL_POS_BYTE));
    EXPECT_EQ(aul_channel_get_data(h, buf.data(), 2400), 2400u);

    EXPECT_EQ(aul_stream_open_file(path("missing.wav").c_str(), 0), 0u);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_FILEOPEN);
}

TEST_F(StreamTest, UserStreamEndsOnlyWithTheEndBit) {
    struct State {
        int calls = 0;
    } state;
    const aul_handle h = aul_stream_create(
        44100, 2, AUL_STREAM_DECODE,
        [](aul_handle, void *, uint32_t length, void *user) -> uint32_t {
            const int call = ++static_cast<State *>(user)->calls;
            if (call == 1) return 0;                          // a stall, not an end
            // For 800 bytes asked this claims 401; the reader gets 400, the whole 4-byte frames.
            if (call == 2) return length / 2 + 1;             // a partial frame is not handed on
            return 8 | AUL_STREAMPROC_END;                    // two frames, then the end
        },
        &state);
    ASSERT_NE(h, 0u);
    std::vector<int16_t> buf(400);
    EXPECT_EQ(aul_channel_get_data(h, buf.data(), 800), 0u);
    EXPECT_EQ(aul_channel_get_data(h, buf.data(), 800), 400u);
    EXPECT_EQ(aul_channel_get_data(h, buf.data(), 800), 8u);
    EXPECT_EQ(aul_channel_get_data(h, buf.data(), 800), 0xFFFFFFFFu);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_ENDED);
    // Still three after four reads: once the end bit was seen, the procedure is not called again.
    EXPECT_EQ(state.calls, 3);
    // A user stream has no known length, which is reported as the largest 64-bit value with an
    // error, not as 0.
    EXPECT_EQ(aul_channel_get_length(h, AUL_POS_BYTE), UINT64_MAX);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_NOTAVAIL);
}

TEST_F(StreamTest, PlayOnADecodingChannelChangesNothing) {
    ASSERT_TRUE(testing_fixtures::writeWav(path("ramp.wav"), testing_fixtures::ramp(44100, 2, 4410)));
    const aul_handle h = aul_stream_open_file(path("ramp.wav").c_str(), AUL_STREAM_DECODE);
    // A decoding mixer moves only when the test reads it, so the source's position is known
    // exactly.
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    ASSERT_TRUE(aul_mixer_add(mixer, h, 0));
    std::vector<int16_t> buf(2 * 100);
    ASSERT_EQ(aul_channel_get_data(mixer, buf.data(), 400), 400u);
    EXPECT_FALSE(aul_channel_play(h, false));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_DECODE);
    // With restart set, an honoured call would rewind the source, and the next block would begin
    // at 0 instead of 100.
    EXPECT_FALSE(aul_channel_play(h, true));
    ASSERT_EQ(aul_channel_get_data(mixer, buf.data(), 400), 400u);
    // The first pull took 400 bytes, frames 0 to 99 of the ramp, so the second starts at frame
    // 100, whose value is 100.
    EXPECT_EQ(buf[0], 100) << "the source went on where it was";

    // Playing channels are the device's: their data cannot be taken.
    const aul_handle playing = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    // The mixer was never started: lacking AUL_STREAM_DECODE is enough for the refusal.
    EXPECT_EQ(aul_channel_get_data(playing, buf.data(), 400), 0xFFFFFFFFu);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_NOTAVAIL);
}

} // namespace
