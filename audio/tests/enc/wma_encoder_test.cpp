// WMA encoding: the bit rates offered per format, the refusals, and a round trip through FFmpeg's
// decoder (the one the layer decodes with) that keeps length, timing and pitch.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "aul.h"
#include "audio_fixtures.h"
#include "enc/wma_encoder.h"
#include "enc/wma_rate_table.h"

namespace {

// The lists end with a 0 entry. A null pointer gives an empty vector.
std::vector<uint32_t> listOf(const uint32_t *rates) {
    std::vector<uint32_t> v;
    for (; rates && *rates; ++rates) v.push_back(*rates);
    return v;
}

// With expectList false the table must answer with a null pointer, and mustContain is not looked
// at.
struct RatesCase {
    const char *name;
    uint32_t rate, chans;
    bool expectList;
    uint32_t mustContain; // 0: none in particular
};
void PrintTo(const RatesCase &c, std::ostream *os) { *os << c.name; }

class WmaRates : public ::testing::TestWithParam<RatesCase> {};

TEST_P(WmaRates, OfferOnlyWhatTheEncoderTakes) {
    const RatesCase &c = GetParam();
    const uint32_t *rates = aul::WmaRateTable::rates(c.rate, c.chans);
    if (!c.expectList) {
        EXPECT_EQ(rates, nullptr);
        return;
    }
    const std::vector<uint32_t> list = listOf(rates);
    ASSERT_FALSE(list.empty());
    // The lowest rate offered must be 24000 or more; WmaEncoderRefuses checks the same floor from
    // the other side with 16000.
    for (uint32_t r : list) EXPECT_GE(r, 24000u);
    if (c.mustContain) {
        EXPECT_NE(std::find(list.begin(), list.end(), c.mustContain), list.end());
    }
    // Compares the pointers, not the contents: a second call with the same arguments must return
    // the same array, so a pointer obtained earlier still matches.
    EXPECT_EQ(aul::WmaRateTable::rates(c.rate, c.chans), rates) << "the list is made once and kept";
}

INSTANTIATE_TEST_SUITE_P(Cases, WmaRates,
                         ::testing::Values(RatesCase{"CdStereo", 44100, 2, true, 128000},
                                           RatesCase{"CdMono", 44100, 1, true, 64000},
                                           RatesCase{"DvdStereo", 48000, 2, true, 320000},
                                           RatesCase{"LowRate", 22050, 2, true, 24000},
                                           RatesCase{"HighRate", 96000, 2, false, 0},
                                           RatesCase{"ThreeChannels", 44100, 3, false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

class WmaEncoderTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing_fixtures::makeTempDir("wma-encoder"); }
    void TearDown() override { testing_fixtures::removeTree(dir_); }
    std::string dir_;
};

// A request to open() and the error it must report. As in the WAV tests, unwritablePath selects a
// folder that is never created.
struct RefusalCase {
    const char *name;
    uint32_t rate, chans, bitrate;
    bool unwritablePath;
    int expectError;
};
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class WmaEncoderRefuses : public WmaEncoderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WmaEncoderRefuses, WithTheRightError) {
    const RefusalCase &c = GetParam();
    const std::string path = dir_ + (c.unwritablePath ? "/missing-folder/out.wma" : "/out.wma");
    int error = 0;
    EXPECT_EQ(aul::WmaEncoder::open(c.rate, c.chans, AUL_WMA_STANDARD, c.bitrate, path.c_str(), &error), nullptr);
    EXPECT_EQ(error, c.expectError);
    struct stat st;
    // Refusing is not enough: no file, not even an empty one, may exist at the path after open has
    // failed.
    EXPECT_NE(stat(path.c_str(), &st), 0) << "nothing may be left behind";
}

// 128000 is offered for 44100 Hz stereo, as WmaRates checks, so the cases that use it fail for
// their rate, channel count or path and not for the bit rate. 100000 lies between usual rates and
// must be refused, not rounded to a neighbour.
INSTANTIATE_TEST_SUITE_P(Cases, WmaEncoderRefuses,
                         ::testing::Values(RefusalCase{"RateAbove48000", 96000, 2, 128000, false, AUL_ERROR_NOTAVAIL},
                                           RefusalCase{"ThreeChannels", 44100, 3, 128000, false, AUL_ERROR_NOTAVAIL},
                                           RefusalCase{"BitRateNotOffered", 44100, 2, 100000, false, AUL_ERROR_NOTAVAIL},
                                           RefusalCase{"BelowTheFloor", 22050, 1, 16000, false, AUL_ERROR_NOTAVAIL},
                                           RefusalCase{"UnwritablePath", 44100, 2, 128000, true, AUL_ERROR_CREATE}),
                         [](const auto &info) { return std::string(info.param.name); });

// Stays at zero and empty when the file cannot be opened, so the caller's rate check fails first.
struct Decoded {
    int rate = 0, chans = 0;
    std::vector<float> left;
};

// Decodes a file with FFmpeg (channel 0 only).
Decoded decode(const std::string &path) {
    Decoded d;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return d;
    avformat_find_stream_info(fmt, nullptr);
    const AVCodec *codec = nullptr;
    // Picks the audio stream and also fills in the decoder for it, which the context below is
    // built from.
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    d.rate = ctx->sample_rate;
    d.chans = ctx->ch_layout.nb_channels;
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // One packet may yield no frame, one or several, so this reads until the decoder has nothing
    // more to give for now.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            for (int i = 0; i < frame->nb_samples; ++i) {
                float v = 0;
                // Planar data keeps channel 0 alone in data[0], so the index is i. Interleaved
                // data alternates the channels, so frame 3 of a stereo stream is element 6.
                // Another sample format would be recorded as silence, and the onset check would
                // fail.
                if (frame->format == AV_SAMPLE_FMT_FLTP) v = reinterpret_cast<float *>(frame->data[0])[i];
                else if (frame->format == AV_SAMPLE_FMT_FLT) v = reinterpret_cast<float *>(frame->data[0])[i * d.chans];
                d.left.push_back(v);
            }
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == index) avcodec_send_packet(ctx, pkt);
        // Each read hands over a new reference to packet data, which has to be released before the
        // packet is reused.
        av_packet_unref(pkt);
        drain();
    }
    // A null packet marks the end of the stream and makes the decoder give up the frames it still
    // holds. Without this and the last drain the result could come out short and fail the length
    // check.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return d;
}

struct RoundTripCase {
    const char *name;
    uint32_t rate, chans, bitrate;
};
void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.name; }

class WmaRoundTrip : public WmaEncoderTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(WmaRoundTrip, KeepsLengthTimingAndPitch) {
    const RoundTripCase &c = GetParam();
    const std::string path = dir_ + "/tone.wma";
    int error = 0;
    auto enc = aul::WmaEncoder::open(c.rate, c.chans, 0, c.bitrate, path.c_str(), &error);
    ASSERT_NE(enc, nullptr) << error;
    // 2 s of a 1 kHz tone whose first quarter second is silent, so a shift in time shows too.
    testing_fixtures::Pcm pcm = testing_fixtures::tone(c.rate, c.chans, 2.0, 1000.0);
    // In frames: 11025 at 44100 Hz. The fill below multiplies by the channel count because the
    // samples are interleaved.
    const size_t onset = c.rate / 4;
    std::fill(pcm.samples.begin(), pcm.samples.begin() + static_cast<long>(onset * c.chans), int16_t{0});
    // Fed in uneven blocks, as a DSP gets them, to exercise the gathering into encoder frames.
    const size_t bytes = pcm.samples.size() * 2;
    const auto *raw = reinterpret_cast<const uint8_t *>(pcm.samples.data());
    // In bytes, and 443 whole frames either way: 1764 + 8 = 1772 for stereo, 882 + 4 = 886 for
    // mono. As 443 is an odd prime, blocks do not line up with encoder frames of a power-of-two
    // size. The final write is shorter: 172 bytes for the stereo case.
    const size_t block = 1764 * c.chans / 2 + 4 * c.chans;
    for (size_t at = 0; at < bytes; at += block)
        ASSERT_TRUE(enc->write(raw + at, static_cast<uint32_t>(std::min(block, bytes - at))));
    // Must come before decoding: samples still being gathered into an encoder frame have to reach
    // the file first.
    ASSERT_TRUE(enc->close());

    const Decoded d = decode(path);
    EXPECT_EQ(d.rate, static_cast<int>(c.rate));
    EXPECT_EQ(d.chans, static_cast<int>(c.chans));
    // Nothing lost, less than one frame of padding added.
    EXPECT_GE(d.left.size(), pcm.frames());
    // Padding comes from filling up the last encoder frame, so a whole extra frame would mean
    // something was added that was never written.
    EXPECT_LT(d.left.size(), pcm.frames() + enc->frameSize());
    // Index of the first sample that reaches 0.1, a fifth of the tone's 0.5 peak, so faint codec
    // noise before the onset is not taken for the tone. If nothing is loud enough it ends at the
    // full length and the check fails.
    size_t heard = 0;
    while (heard < d.left.size() && std::fabs(d.left[heard]) < 0.1f) ++heard;
    // The tone starts where it was written; the codec smears a transient by a few dozen samples.
    EXPECT_NEAR(static_cast<double>(heard), static_cast<double>(onset), 64.0);

    // Pitch from the zero crossings of the middle second (clear of the codec's start and end).
    int crossings = 0;
    // For 44100 Hz this is frames 22050 to 66150 of 88200, well after the onset at 11025 and half
    // a second before the end.
    const size_t from = c.rate / 2, to = from + c.rate;
    ASSERT_GE(d.left.size(), to);
    for (size_t i = from + 1; i < to; ++i)
        if ((d.left[i - 1] < 0) != (d.left[i] < 0)) ++crossings;
    // The window is exactly one second, so half the crossings is the frequency in Hz. The 5 Hz
    // allowed is 10 crossings out of about 2000.
    EXPECT_NEAR(crossings / 2.0, 1000.0, 5.0);
    float peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(d.left[i]));
    // The tone goes in at half of full scale. A wrong sample scale or a changed gain would keep
    // the pitch and the timing and show only here.
    EXPECT_NEAR(peak, 0.5, 0.1);
}

// One stereo and one mono case, at different sample rates, so the block arithmetic and the
// decoder's channel stepping are tried with both channel counts.
INSTANTIATE_TEST_SUITE_P(Cases, WmaRoundTrip,
                         ::testing::Values(RoundTripCase{"CdStereo128k", 44100, 2, 128000},
                                           RoundTripCase{"LowRateMono", 22050, 1, 32000}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
