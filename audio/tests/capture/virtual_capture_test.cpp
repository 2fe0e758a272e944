// The virtual input: real-time pace, the signals it can deliver, and its microphone's switch and
// volume.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <thread>
#include <vector>

#include "aul.h"
#include "audio_fixtures.h"
#include "capture/capture_stream.h"
#include "capture/virtual_capture.h"
#include "capture/virtual_mic.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Builds the signal at the same rate and channel count as the capture that takes it over. A
// refused choice is recorded as a test failure with its message and comes back as null, so each
// caller asserts on the pointer before using it.
std::shared_ptr<aul::VirtualCapture> startVirtual(const std::string &what, uint32_t rate = 44100,
                                                  uint32_t channels = 2) {
    int error = 0;
    std::string message;
    auto signal = aul::VirtualSignal::create(what, rate, channels, &error, &message);
    EXPECT_NE(signal, nullptr) << message;
    return signal ? aul::VirtualCapture::start(rate, channels, std::move(signal)) : nullptr;
}

// Reads `frames` frames from a running capture, waiting for them as they come.
std::vector<int16_t> take(aul::CaptureStream &stream, uint32_t frames) {
    // The stream counts in bytes, this helper in frames: a frame is one two-byte sample per
    // channel.
    const uint32_t frameBytes = stream.channels() * 2;
    std::vector<int16_t> out(static_cast<size_t>(frames) * stream.channels());
    uint32_t got = 0;
    // A stalled capture ends the wait after 10 s with a short result instead of hanging the test.
    const auto deadline = Clock::now() + 10s;
    while (got < frames && Clock::now() < deadline) {
        // A read may bring less than asked, even nothing, so each one continues at the frame
        // reached and asks only for the remainder, which keeps it inside the buffer.
        got += stream.read(&out[static_cast<size_t>(got) * stream.channels()], (frames - got) * frameBytes) / frameBytes;
        std::this_thread::sleep_for(5ms);
    }
    // Cuts off the part never filled, so the callers' size checks expose a timeout.
    out.resize(static_cast<size_t>(got) * stream.channels());
    return out;
}

int peak(const std::vector<int16_t> &v) {
    int p = 0;
    for (int16_t s : v) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

// Never more than the clock has run since the start (a loaded machine makes it late, never early),
// and it keeps coming: first data, then half a second of it, each within a generous wait.
TEST(VirtualCapture, DeliversInRealTimeFromTheFirstPeriod) {
    // Taken before the capture starts, so the measured time is never shorter than the time it has
    // run.
    const auto t0 = Clock::now();
    auto capture = startVirtual("");
    ASSERT_NE(capture, nullptr);
    aul::CaptureStream stream(capture);
    // 44100 frames of 2 channels at 2 bytes make 176400 bytes a second. The clock is read after
    // the amount was sampled, so a delay between the two only loosens the limit.
    const auto mostBytesBy = [&] { return 176400.0 * std::chrono::duration<double>(Clock::now() - t0).count(); };
    const auto deadline = t0 + 20s;
    uint32_t available = 0;
    while ((available = stream.availableBytes()) == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_GT(available, 0u) << "no first data";
    EXPECT_LE(available, mostBytesBy()) << "the first period is not a burst";

    while ((available = stream.availableBytes()) < 88200 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_LE(available, mostBytesBy());
    // 88200 bytes are 22050 stereo frames, half a second.
    ASSERT_GE(available, 88200u) << "half a second never came";
    EXPECT_EQ(available % 4, 0u);
}

TEST(VirtualCapture, ToneKeepsItsFrequencyAndAmplitude) {
    auto capture = startVirtual("tone:1000:0.5");
    ASSERT_NE(capture, nullptr);
    aul::CaptureStream stream(capture);
    const auto pcm = take(stream, 22050);
    ASSERT_EQ(pcm.size(), 44100u);
    int crossings = 0;
    for (size_t f = 1; f < 22050; ++f) {
        EXPECT_EQ(pcm[2 * f], pcm[2 * f + 1]);
        // Counts sign changes on the left side, with zero taken as positive; a sine has two per
        // cycle.
        if ((pcm[2 * (f - 1)] < 0) != (pcm[2 * f] < 0)) ++crossings;
    }
    // 22050 frames last 0.5 s, so 1000 crossings are 500 cycles, or 1000 Hz.
    EXPECT_NEAR(crossings / 2.0 / 0.5, 1000.0, 5.0);
    EXPECT_NEAR(peak(pcm), 16384, 3);
}

// The factor is the share of the tone's own peak expected to remain after switch and volume.
struct MicCase {
    const char *name;
    uint32_t flags;
    float volume;
    double expectPeakFactor;
};
void PrintTo(const MicCase &c, std::ostream *os) { *os << c.name; }

class VirtualMicSetting : public ::testing::TestWithParam<MicCase> {
protected:
    // The microphone is one shared instance, so its settings would outlast the case and change the
    // levels other tests measure. This runs after a failed assertion too.
    void TearDown() override {
        aul::VirtualMic::instance().setOn(true);
        aul::VirtualMic::instance().setVolume(1.0f);
    }
};

TEST_P(VirtualMicSetting, ScalesOrSilencesTheSignal) {
    const MicCase &c = GetParam();
    aul::VirtualMic &mic = aul::VirtualMic::instance();
    // Switch and volume are set before the capture starts, so the first frames taken already fall
    // under them.
    mic.setOn(c.flags != AUL_INPUT_OFF);
    mic.setVolume(c.volume);
    auto capture = startVirtual("tone:441:0.8", 44100, 1);
    ASSERT_NE(capture, nullptr);
    aul::CaptureStream stream(capture);
    const auto pcm = take(stream, 4410);
    ASSERT_EQ(pcm.size(), 4410u);
    // At half volume the peak should be 0.8 * 32767 * 0.5, about 13107; a volume of 3 must give
    // the same 26214 as full volume.
    EXPECT_NEAR(peak(pcm), 0.8 * 32767 * c.expectPeakFactor, 2.0);
}

// "Zero" and "Off" each change one setting and leave the other at its normal value, so each way of
// silencing is tested alone.
INSTANTIATE_TEST_SUITE_P(Cases, VirtualMicSetting,
                         ::testing::Values(MicCase{"Full", AUL_INPUT_ON, 1.0f, 1.0},
                                           MicCase{"Half", AUL_INPUT_ON, 0.5f, 0.5},
                                           MicCase{"Zero", AUL_INPUT_ON, 0.0f, 0.0},
                                           MicCase{"Off", AUL_INPUT_OFF, 1.0f, 0.0},
                                           MicCase{"AboveOneClamped", AUL_INPUT_ON, 3.0f, 1.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(VirtualCapture, WavFileLoopsAtTheRequestedFormat) {
    const std::string dir = testing_fixtures::makeTempDir();
    const std::string path = dir + "/loop.wav";
    // 100 frames of a stereo ramp at the rate asked for: the loop must come back verbatim, mono
    // averaged from the two sides.
    ASSERT_TRUE(testing_fixtures::writeWav(path, testing_fixtures::ramp(22050, 2, 100, 10)));
    auto capture = startVirtual(path, 22050, 1);
    ASSERT_NE(capture, nullptr);
    aul::CaptureStream stream(capture);
    // 250 frames are two and a half passes over the 100-frame file, so the join is crossed twice.
    const auto pcm = take(stream, 250);
    ASSERT_EQ(pcm.size(), 250u);
    // Halves round away from zero: frame 0 expects 1, and frame 101, the second of the next pass,
    // expects 10.5 rounded to 11.
    for (size_t i = 0; i < 250; ++i) ASSERT_EQ(pcm[i], std::lround((i % 100) * 10 + 0.5)) << "frame " << i;
    testing_fixtures::removeTree(dir);
}

struct BadSignalCase {
    const char *name;
    const char *what;
    int expectError;
};
void PrintTo(const BadSignalCase &c, std::ostream *os) { *os << c.name; }

class VirtualSignalRefuses : public ::testing::TestWithParam<BadSignalCase> {};

// Error and message start out as zero and empty, so the checks pass only if the refusal fills in
// both.
TEST_P(VirtualSignalRefuses, MalformedChoice) {
    int error = 0;
    std::string message;
    EXPECT_EQ(aul::VirtualSignal::create(GetParam().what, 44100, 2, &error, &message), nullptr);
    EXPECT_EQ(error, GetParam().expectError);
    EXPECT_FALSE(message.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualSignalRefuses,
                         ::testing::Values(BadSignalCase{"ToneWithoutNumber", "tone:", AUL_ERROR_ILLPARAM},
                                           BadSignalCase{"ToneNotANumber", "tone:abc", AUL_ERROR_ILLPARAM},
                                           BadSignalCase{"AmplitudeAboveOne", "tone:440:2", AUL_ERROR_ILLPARAM},
                                           BadSignalCase{"MissingFile", "/nonexistent/take.wav", AUL_ERROR_FILEOPEN}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CaptureStream, AfterStopNothingIsOfferedAndTheFailureShows) {
    auto capture = startVirtual("tone:1000");
    ASSERT_NE(capture, nullptr);
    aul::CaptureStream stream(capture);
    // Gives the capture time to deliver, so that finding nothing after the stop is not merely an
    // early look.
    std::this_thread::sleep_for(50ms);
    stream.stop();
    std::vector<int16_t> buf(1000);
    EXPECT_TRUE(stream.failed());
    EXPECT_EQ(stream.availableBytes(), 0u);
    EXPECT_EQ(stream.read(buf.data(), 2000), 0u);
    stream.stop(); // idempotent
}

} // namespace
