// Recording through the public API on the virtual input: the device calls and their errors, reading
// a recording, and what a reader sees once the recording is stopped or its device freed.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "aul.h"
#include "audio_fixtures.h"

namespace {

using namespace std::chrono_literals;

class RecordApi : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(aul_init(0, 44100, 0, nullptr)) << aul_get_last_error(); }
    void TearDown() override {
        // Whatever a test left initialised is freed, so the next one starts clean.
        while (aul_record_free()) {
        }
        aul_free();
    }
};

TEST_F(RecordApi, HeadlessTheVirtualInputIsTheOnlyAndDefaultDevice) {
    aul_device_info info{};
    ASSERT_TRUE(aul_record_get_device_info(0, &info));
    EXPECT_STREQ(info.name, "Virtual input");
    EXPECT_EQ(info.flags, AUL_DEVICE_ENABLED | AUL_DEVICE_DEFAULT);
    EXPECT_FALSE(aul_record_get_device_info(1, &info));
    EXPECT_EQ(aul_get_last_error(), AUL_ERROR_DEVICE);

    ASSERT_TRUE(aul_record_init(-1));
    EXPECT_EQ(aul_record_get_device(), 0);
    ASSERT_TRUE(aul_record_get_device_info(0, &info));
    EXPECT_EQ(info.flags, AUL_DEVICE_ENABLED | AUL_DEVICE_DEFAULT | AUL_DEVICE_INIT);
}

struct ErrorCase {
    const char *name;
    bool (*call)();
    int expectError;
};
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.name; }

class RecordApiErrors : public RecordApi, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RecordApiErrors, FailWithTheNumberTheHostExplains) {
    EXPECT_FALSE(GetParam().call());
    EXPECT_EQ(aul_get_last_error(), GetParam().expectError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordApiErrors,
    ::testing::Values(
        ErrorCase{"InitTwice", [] { return aul_record_init(0) && aul_record_init(0); }, AUL_ERROR_ALREADY},
        ErrorCase{"InitNoSuchDevice", [] { return aul_record_init(7); }, AUL_ERROR_DEVICE},
        ErrorCase{"InitBelowDefault", [] { return aul_record_init(-2); }, AUL_ERROR_DEVICE},
        ErrorCase{"StartWithoutInit", [] { return aul_record_start(44100, 2, 0) != 0; }, AUL_ERROR_INIT},
        ErrorCase{"SetDeviceNotInitialised", [] { return aul_record_set_device(0); }, AUL_ERROR_INIT},
        ErrorCase{"FreeWithoutInit", [] { return aul_record_free(); }, AUL_ERROR_INIT},
        ErrorCase{"ThreeChannels", [] { return aul_record_init(0) && aul_record_start(44100, 3, 0) != 0; }, AUL_ERROR_FORMAT},
        ErrorCase{"ZeroRate", [] { return aul_record_init(0) && aul_record_start(0, 2, 0) != 0; }, AUL_ERROR_FORMAT},
        ErrorCase{"SecondRecordingOnTheDevice",
                  [] { return aul_record_init(0) && aul_record_start(44100, 2, 0) != 0 && aul_record_start(44100, 2, 0) != 0; },
                  AUL_ERROR_ALREADY},
        ErrorCase{"InputPastTheLast", [] { return aul_record_init(0) && aul_record_get_input(1, nullptr) != 0xFFFFFFFFu; },
                  AUL_ERROR_ILLPARAM}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordApi, RecordingBuffersInRealTimeAndReadsWholeFrames) {
    ASSERT_TRUE(aul_record_init(0));
    const auto t0 = std::chrono::steady_clock::now();
    const aul_handle rec = aul_record_start(44100, 2, 0);
    ASSERT_NE(rec, 0u) << aul_get_last_error();
    aul_channel_info info{};
    ASSERT_TRUE(aul_channel_get_info(rec, &info));
    EXPECT_EQ(info.kind, AUL_KIND_RECORD);
    // Never more than the clock has run since the start: a loaded machine makes it late, not early.
    const auto mostBytesBy = [&] { return 176400.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };

    // The host's latency measurement: ask for the amount buffered until it is not 0 (generously
    // bounded here; the host bounds its own wait).
    const auto deadline = t0 + 20s;
    uint32_t available = 0;
    while ((available = aul_channel_get_data(rec, nullptr, 0)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_NE(available, 0u);
    ASSERT_NE(available, 0xFFFFFFFFu);
    EXPECT_LE(available, mostBytesBy()) << "the first period is not a burst";

    while ((available = aul_channel_get_data(rec, nullptr, 0)) < 44100 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_LE(available, mostBytesBy());
    ASSERT_GE(available, 44100u) << "a quarter of a second never came";
    EXPECT_EQ(available % 4, 0u);

    std::vector<char> buffer(10001);
    const uint32_t got = aul_channel_get_data(rec, buffer.data(), 10001);
    EXPECT_EQ(got, 10000u) << "whole frames only";
    EXPECT_TRUE(aul_stream_free(rec));
}

struct EndCase {
    const char *name;
    bool (*end)(aul_handle rec);
};
void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class RecordApiEnd : public RecordApi, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RecordApiEnd, ReadsFailAfterwardsAndTheDeviceCanRecordAgain) {
    ASSERT_TRUE(aul_record_init(0));
    const aul_handle rec = aul_record_start(44100, 2, 0);
    ASSERT_NE(rec, 0u);
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(GetParam().end(rec));
    std::vector<char> buffer(4000);
    EXPECT_EQ(aul_channel_get_data(rec, nullptr, 0), 0xFFFFFFFFu);
    EXPECT_EQ(aul_channel_get_data(rec, buffer.data(), 4000), 0xFFFFFFFFu);

    if (!aul_record_set_device(0)) {
        ASSERT_TRUE(aul_record_init(0));
    }
    const aul_handle again = aul_record_start(44100, 2, 0);
    EXPECT_NE(again, 0u) << aul_get_last_error();
    aul_stream_free(again);
    aul_stream_free(rec);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordApiEnd,
                         ::testing::Values(EndCase{"ChannelStop", [](aul_handle rec) { return aul_channel_stop(rec); }},
                                           EndCase{"RecordFree", [](aul_handle) { return aul_record_free(); }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordApi, MicrophoneSettingsOutliveTheDevice) {
    ASSERT_TRUE(aul_record_init(0));
    float volume = -1;
    EXPECT_EQ(aul_record_get_input(0, &volume), AUL_INPUT_TYPE_MIC);
    EXPECT_EQ(volume, 1.0f);
    ASSERT_TRUE(aul_record_set_input(0, AUL_INPUT_OFF, -1));
    ASSERT_TRUE(aul_record_set_input(0, 0, 0.25f));
    ASSERT_TRUE(aul_record_free());

    // The setup dialog frees the device after a change, then opens it again to show the state.
    ASSERT_TRUE(aul_record_init(0));
    EXPECT_EQ(aul_record_get_input(0, &volume), AUL_INPUT_TYPE_MIC | AUL_INPUT_OFF);
    EXPECT_EQ(volume, 0.25f);
    ASSERT_TRUE(aul_record_set_input(0, AUL_INPUT_ON, 1.0f));
    EXPECT_EQ(aul_record_get_input(0, &volume), AUL_INPUT_TYPE_MIC);
}

struct Recording {
    aul_handle rec = 0;
    // Bytes handed on so far.
    std::atomic<uint64_t> bytes{0};
};

// The host's record stream procedure: what the recording holds, zeros once it has failed.
uint32_t readRecording(aul_handle, void *buffer, uint32_t length, void *user) {
    auto *recording = static_cast<Recording *>(user);
    uint32_t got = aul_channel_get_data(recording->rec, buffer, length);
    if (got == 0xFFFFFFFFu) {
        std::memset(buffer, 0, length);
        got = length;
    }
    recording->bytes += got;
    return got;
}

// A take as the recorder makes it: recording, a user stream reading it into a playing mixer on the
// "no sound" output, a WAV encoder on that stream. About a second of the virtual tone reaches the file.
TEST_F(RecordApi, TakeOfTheVirtualToneReachesTheFile) {
    const std::string dir = testing_fixtures::makeTempDir("record-api");
    const std::string path = dir + "/take.wav";
    ASSERT_EQ(setenv("AUL_VIRTUAL_INPUT", "tone:1000:0.5", 1), 0);
    ASSERT_TRUE(aul_record_init(-1));
    const auto t0 = std::chrono::steady_clock::now();
    Recording recording;
    const aul_handle rec = recording.rec = aul_record_start(44100, 2, 0);
    unsetenv("AUL_VIRTUAL_INPUT");
    ASSERT_NE(rec, 0u);
    const aul_handle mixer = aul_mixer_create(44100, 2, AUL_MIXER_NONSTOP);
    const aul_handle out = aul_stream_create(44100, 2, AUL_STREAM_DECODE, &readRecording, &recording);
    ASSERT_NE(mixer, 0u);
    ASSERT_NE(out, 0u);
    const aul_wave_format fmt{1, 2, 44100, 176400, 4, 16, 0};
    const aul_enc enc = aul_encode_wav_start(out, &fmt, AUL_ENCODE_PAUSE, path.c_str());
    ASSERT_NE(enc, 0u) << aul_get_last_error();
    ASSERT_TRUE(aul_mixer_add(mixer, out, 0));
    ASSERT_TRUE(aul_channel_play(mixer, false));
    ASSERT_TRUE(aul_encode_set_paused(enc, false));
    // A second of it handed on to the running encoder, however long a loaded machine takes for it.
    const uint64_t until = recording.bytes + 176400;
    const auto deadline = t0 + 20s;
    while (recording.bytes < until && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(aul_encode_stop(enc));
    const double takeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_GE(recording.bytes.load(), until);
    aul_stream_free(out);
    aul_stream_free(mixer);
    aul_stream_free(rec);

    SF_INFO info{};
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> pcm(static_cast<size_t>(info.frames) * 2);
    sf_readf_short(f, pcm.data(), info.frames);
    sf_close(f);
    // The encoder sees what the stream hands on once it runs: about the second waited for, and never
    // more than the mixer can have pulled in the time (its buffer ahead, and half a second of a
    // device catching up).
    EXPECT_GE(info.frames, 44100);
    EXPECT_LT(info.frames, 44100 * (takeSeconds + 0.7));
    // Skip the start: the buffer may hold silence pulled before the first capture period arrived.
    int crossings = 0, peak = 0;
    const size_t from = pcm.size() / 2 / 4;
    for (size_t f2 = from + 1; f2 < pcm.size() / 2; ++f2) {
        if ((pcm[2 * (f2 - 1)] < 0) != (pcm[2 * f2] < 0)) ++crossings;
        peak = std::max(peak, std::abs(static_cast<int>(pcm[2 * f2])));
    }
    const double seconds = static_cast<double>(pcm.size() / 2 - from) / 44100.0;
    EXPECT_NEAR(crossings / 2.0 / seconds, 1000.0, 20.0);
    EXPECT_NEAR(peak, 16384, 3);
    testing_fixtures::removeTree(dir);
}

} // namespace
