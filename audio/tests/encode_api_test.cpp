// Encoders through the public API: a WAV encoder on a channel gets exactly what the channel
// produces, whoever pulls it; the file is complete when stop (or freeing the channel) returns; WMA
// files written by aul_wma_* open with the layer's own decoder at the right length.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

#include "aul.h"
#include "audio_fixtures.h"

namespace {

// Each test builds a decode channel, attaches an encoder to it or to the mixer above it, and then
// pulls blocks itself, so the test thread sets the pace of the audio. The usual source is a
// counting ramp whose every frame is predictable, so a lost, repeated or padded frame shows up
// when the finished file is read back and compared. The order is fixed: the encoder starts before
// the frames it must catch are pulled, and the file is read only after stop, close or freeing the
// channel. Files go to a temporary directory that lives for one test.
aul_wave_format waveFormat(uint16_t channels, uint32_t rate = 44100, uint16_t bits = 16) {
    const auto align = static_cast<uint16_t>(channels * bits / 8);
    return aul_wave_format{1, channels, rate, align * rate, align, bits, 0};
}

// A user stream of a stereo ramp (frame i = i, -i) that gives only part of what is asked: every
// third call nothing, otherwise half. The frames it hands out are counted.
struct StallingRamp {
    // Goes up once per frame handed out, so it is both the next ramp value and the total produced
    // so far. Being atomic, it can be read by the test whichever thread runs the callback.
    std::atomic<uint32_t> nextFrame{0};
    std::atomic<uint32_t> calls{0};
    // Not atomic: tests change it only before the stream is created, so the callback never sees it
    // change.
    bool stall = true;

    static uint32_t proc(aul_handle, void *buffer, uint32_t length, void *user) {
        auto *self = static_cast<StallingRamp *>(user);
        const uint32_t call = self->calls++;
        // The length is in bytes and a stereo 16-bit frame takes 4, so a request for 1764 bytes is
        // 441 frames.
        uint32_t frames = length / 4;
        // Three calls asking for 441 frames each get 220, 220 and 0.
        if (self->stall) frames = call % 3 == 2 ? 0 : frames / 2;
        auto *out = static_cast<int16_t *>(buffer);
        for (uint32_t f = 0; f < frames; ++f) {
            const uint32_t i = self->nextFrame++;
            // The mask keeps the value in 0..32767, so its negation always fits 16 bits. Frame
            // 32768 starts again at 0.
            out[2 * f] = static_cast<int16_t>(i & 0x7FFF);
            out[2 * f + 1] = static_cast<int16_t>(-static_cast<int16_t>(i & 0x7FFF));
        }
        return frames * 4;
    }
};

// Rebuilds the first `count` frames with the same formula as StallingRamp::proc, so the two must
// be changed together. The result is interleaved and holds two samples per frame.
std::vector<int16_t> rampFrames(uint32_t count) {
    std::vector<int16_t> v;
    for (uint32_t i = 0; i < count; ++i) {
        v.push_back(static_cast<int16_t>(i & 0x7FFF));
        v.push_back(static_cast<int16_t>(-static_cast<int16_t>(i & 0x7FFF)));
    }
    return v;
}

struct WavFile {
    // Tells a file that could not be opened from one that opened but holds no frames; both leave
    // `samples` empty.
    bool opened = false;
    // libsndfile wants the format field zero when it opens an ordinary file for reading, hence the
    // braces.
    SF_INFO info{};
    std::vector<int16_t> samples;
};

WavFile readWav(const std::string &path) {
    WavFile w;
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &w.info);
    if (!f) return w;
    w.opened = true;
    // The vector is sized in single samples, while sf_readf_short below counts whole frames.
    w.samples.resize(static_cast<size_t>(w.info.frames * w.info.channels));
    if (!w.samples.empty()) sf_readf_short(f, w.samples.data(), w.info.frames);
    sf_close(f);
    return w;
}

class EncodeApi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(aul_init(0, 44100, 0, nullptr)) << aul_get_last_error();
        dir_ = testing_fixtures::makeTempDir("encode-api");
    }
    void TearDown() override {
        // The layer shuts down first, so that it is finished with the files before their directory
        // is removed.
        aul_free();
        testing_fixtures::removeTree(dir_);
    }
    std::string path(const char *name) const { return dir_ + "/" + name; }
    // Pulls `blocks` 10 ms blocks (1764 bytes, as the export does); returns how many came back full.
    static int pull(aul_handle channel, int blocks) {
        std::vector<char> buffer(1764);
        int full = 0;
        // A short block or an error adds nothing and does not end the loop, so the source is still
        // asked `blocks` times.
        for (int i = 0; i < blocks; ++i) full += aul_channel_get_data(channel, buffer.data(), 1764) == 1764;
        return full;
    }
    std::string dir_;
};

TEST_F(EncodeApi, StalledUserStreamKeepsItsMixerRunningAndTheTakeHoldsOnlyWhatWasProduced) {
    StallingRamp source;
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    const aul_handle stream = aul_stream_create(44100, 2, AUL_STREAM_DECODE, &StallingRamp::proc, &source);
    ASSERT_NE(mixer, 0u);
    ASSERT_NE(stream, 0u);
    const aul_wave_format fmt = waveFormat(2);
    // The encoder sits on the stream, not on the mixer, so what the mixer adds to fill its blocks
    // stays out of the take. It starts before the stream joins the mixer, so frame 0 is caught
    // too.
    const aul_enc enc = aul_encode_wav_start(stream, &fmt, 0, path("take.wav").c_str());
    ASSERT_NE(enc, 0u) << aul_get_last_error();
    ASSERT_TRUE(aul_mixer_add(mixer, stream, 0));

    EXPECT_EQ(pull(mixer, 100), 100) << "the mixer gives full blocks through every stall";
    ASSERT_TRUE(aul_encode_stop(enc));

    const WavFile w = readWav(path("take.wav"));
    ASSERT_TRUE(w.opened);
    // Nothing pulls the stream any more, so the count is final and can be compared with the file.
    const uint32_t produced = source.nextFrame.load();
    ASSERT_GT(produced, 0u);
    EXPECT_LT(produced, 100u * 441) << "the source did stall";
    EXPECT_EQ(w.info.frames, static_cast<sf_count_t>(produced));
    EXPECT_EQ(w.samples, rampFrames(produced)) << "no gaps, no repeats, no padding";
    aul_stream_free(stream);
    aul_stream_free(mixer);
}

TEST_F(EncodeApi, PausedDropsThenOneSecondPulledMakesACompleteFileAtOnce) {
    StallingRamp source;
    source.stall = false;
    const aul_handle stream = aul_stream_create(44100, 2, AUL_STREAM_DECODE, &StallingRamp::proc, &source);
    const aul_wave_format fmt = waveFormat(2);
    const aul_enc enc = aul_encode_wav_start(stream, &fmt, AUL_ENCODE_PAUSE, path("take.wav").c_str());
    ASSERT_NE(enc, 0u) << aul_get_last_error();
    // These 50 blocks advance the ramp by 22050 frames while the encoder is paused.
    EXPECT_EQ(pull(stream, 50), 50);
    ASSERT_TRUE(aul_encode_set_paused(enc, false));
    EXPECT_EQ(pull(stream, 100), 100);
    ASSERT_TRUE(aul_encode_stop(enc));

    // The host measures the take right after stop, with the layer's own opener.
    const aul_handle file = aul_stream_open_file(path("take.wav").c_str(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
    ASSERT_NE(file, 0u) << aul_get_last_error();
    // 100 blocks of 441 frames at 4 bytes each make 176400 bytes.
    EXPECT_EQ(aul_channel_get_length(file, AUL_POS_BYTE), 176400u);
    aul_stream_free(file);
    const WavFile w = readWav(path("take.wav"));
    std::vector<int16_t> expected = rampFrames(150 * 441);
    // Drops the 22050 paused frames, two samples each, so the expected take begins at ramp value
    // 22050.
    expected.erase(expected.begin(), expected.begin() + 50 * 441 * 2);
    EXPECT_EQ(w.samples, expected);
    aul_stream_free(stream);
}

// An offline export pulls the mix on an ordinary thread far faster than real time, many seconds more
// than the encoder's ring holds: the pulling thread waits for the writer, and nothing is lost.
TEST_F(EncodeApi, OfflinePullFasterThanTheWriterLosesNothing) {
    StallingRamp source;
    source.stall = false;
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    const aul_handle stream = aul_stream_create(44100, 2, AUL_STREAM_DECODE, &StallingRamp::proc, &source);
    ASSERT_TRUE(aul_mixer_add(mixer, stream, 0));
    const aul_wave_format fmt = waveFormat(2);
    const aul_enc enc = aul_encode_wav_start(mixer, &fmt, 0, path("export.wav").c_str());
    ASSERT_NE(enc, 0u) << aul_get_last_error();
    constexpr int kBlocks = 3000; // 30 s of audio, six times the ring
    EXPECT_EQ(pull(mixer, kBlocks), kBlocks);
    EXPECT_TRUE(aul_encode_stop(enc)) << "stop reports a complete file";
    const WavFile w = readWav(path("export.wav"));
    ASSERT_TRUE(w.opened);
    // The ramp repeats every 32768 frames, so the exact frame count is checked as well as the
    // samples.
    EXPECT_EQ(w.info.frames, static_cast<sf_count_t>(kBlocks) * 441);
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing vectors of 2,646,000
    // samples.
    EXPECT_TRUE(w.samples == rampFrames(kBlocks * 441)) << "every frame in order";
    aul_stream_free(stream);
    aul_stream_free(mixer);
}

TEST_F(EncodeApi, FreeingTheChannelCompletesTheFile) {
    StallingRamp source;
    source.stall = false;
    const aul_handle stream = aul_stream_create(44100, 2, AUL_STREAM_DECODE, &StallingRamp::proc, &source);
    // One channel on a stereo stream, so the encoder has to mix down before it writes.
    const aul_wave_format fmt = waveFormat(1);
    const aul_enc enc = aul_encode_wav_start(stream, &fmt, 0, path("mono.wav").c_str());
    ASSERT_NE(enc, 0u);
    pull(stream, 10);
    // No stop comes first: freeing the channel alone must finish the file, which is read straight
    // afterwards.
    ASSERT_TRUE(aul_stream_free(stream));
    const WavFile w = readWav(path("mono.wav"));
    ASSERT_TRUE(w.opened);
    EXPECT_EQ(w.info.frames, 4410);
    EXPECT_EQ(w.info.channels, 1);
    // Left i and right -i average to 0.
    EXPECT_EQ(std::count(w.samples.begin(), w.samples.end(), 0), 4410);
    EXPECT_FALSE(aul_encode_stop(enc)) << "already finished with its channel";
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
    EXPECT_FALSE(aul_encode_set_paused(enc, true));
}

struct StartErrorCase {
    const char *name;
    // When set, the channel is freed before the encoder is started on its handle.
    bool staleChannel;
    aul_wave_format fmt;
    const char *file;
    int expectError;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StartErrorCase &c, std::ostream *os) { *os << c.name; }

class EncodeApiStartErrors : public EncodeApi, public ::testing::WithParamInterface<StartErrorCase> {};

TEST_P(EncodeApiStartErrors, RefusedWithTheNumberTheHostExplains) {
    const StartErrorCase &c = GetParam();
    StallingRamp source;
    aul_handle stream = aul_stream_create(44100, 2, AUL_STREAM_DECODE, &StallingRamp::proc, &source);
    if (c.staleChannel) aul_stream_free(stream);
    EXPECT_EQ(aul_encode_wav_start(stream, &c.fmt, 0, (dir_ + "/" + c.file).c_str()), 0u);
    EXPECT_EQ(aul_get_last_error(), c.expectError);
    aul_stream_free(stream);
}

// GoogleTest builds test names from the case names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeApiStartErrors,
    ::testing::Values(StartErrorCase{"StaleChannel", true, waveFormat(2), "a.wav", AUL_ERROR_HANDLE},
                      StartErrorCase{"TwentyFourBit", false, waveFormat(2, 44100, 24), "a.wav", AUL_ERROR_NOTAVAIL},
                      StartErrorCase{"UnwritablePath", false, waveFormat(2), "no-such-folder/a.wav", AUL_ERROR_CREATE}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EncodeApi, WmaRatesAndRefusals) {
    std::vector<uint32_t> rates;
    // The list ends with a zero rate, and a null pointer stands for a format with no rates, as the
    // 96000 Hz query below shows.
    for (const uint32_t *r = aul_wma_get_rates(44100, 2, AUL_WMA_STANDARD); r && *r; ++r) rates.push_back(*r);
    EXPECT_NE(std::find(rates.begin(), rates.end(), 128000u), rates.end());
    EXPECT_GE(*std::min_element(rates.begin(), rates.end()), 24000u);
    EXPECT_EQ(aul_wma_get_rates(96000, 2, AUL_WMA_STANDARD), nullptr);
    EXPECT_EQ(aul_wma_open_file(96000, 2, 0, 128000, path("x.wma").c_str()), 0u);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_NOTAVAIL);
    EXPECT_EQ(aul_wma_open_file(44100, 2, 0, 128000, path("no-such-folder/x.wma").c_str()), 0u);
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_CREATE);
    EXPECT_FALSE(aul_wma_write(12345678, "\0\0\0\0", 4));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_HANDLE);
}

// The export's way: a DSP on the channel being pulled feeds the WMA encoder.
void wmaFeed(aul_fxh, aul_handle, void *buffer, uint32_t length, void *user) {
    // The user pointer carries the encoder handle itself, not an address, so no object has to
    // outlive the DSP.
    aul_wma_write(static_cast<aul_enc>(reinterpret_cast<uintptr_t>(user)), buffer, length);
}

TEST_F(EncodeApi, WmaFedFromADspOpensWithTheRightLength) {
    const aul_enc wma = aul_wma_open_file(44100, 2, 0, 128000, path("mix.wma").c_str());
    ASSERT_NE(wma, 0u) << aul_get_last_error();
    const testing_fixtures::Pcm tone = testing_fixtures::tone(44100, 2, 2.0, 1000.0);
    ASSERT_TRUE(testing_fixtures::writeWav(path("tone.wav"), tone));
    const aul_handle source = aul_stream_open_file(path("tone.wav").c_str(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
    ASSERT_NE(source, 0u);
    ASSERT_NE(aul_dsp_set(source, &wmaFeed, reinterpret_cast<void *>(static_cast<uintptr_t>(wma)), 0), 0u);
    // 200 blocks of 441 frames are 88200 frames, exactly the two seconds in the tone file, so
    // every block comes back full.
    EXPECT_EQ(pull(source, 200), 200);
    // The source goes first, so its DSP can no longer feed the encoder once that is closed.
    aul_stream_free(source);
    ASSERT_TRUE(aul_wma_close(wma));
    EXPECT_FALSE(aul_wma_close(wma));

    const aul_handle file = aul_stream_open_file(path("mix.wma").c_str(), AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
    ASSERT_NE(file, 0u) << aul_get_last_error();
    aul_channel_info info{};
    ASSERT_TRUE(aul_channel_get_info(file, &info));
    EXPECT_EQ(info.rate, 44100u);
    EXPECT_EQ(info.chans, 2u);
    // Within one codec frame (2048 frames at 44.1 kHz) of the two seconds written.
    const double length = static_cast<double>(aul_channel_get_length(file, AUL_POS_BYTE));
    // 88200 frames at 4 bytes are 352800 bytes; the tolerance is 8192 bytes, about 46 ms.
    EXPECT_NEAR(length, 352800.0, 2048.0 * 4);
    aul_stream_free(file);
}

} // namespace
