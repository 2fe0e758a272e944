// The WAV encoder as a channel's sink: what reaches the file, in which format, when the file is
// complete, and what survives a process that dies mid-take.
#include <gtest/gtest.h>

#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "common/realtime_thread.h"
#include "enc/wav_encoder.h"

namespace {

using testing_fixtures::Pcm;

// A frame takes channels * bits / 8 bytes, so 16-bit stereo gives an align of 4 and, at 44100 Hz,
// 176400 bytes per second. Both are derived from the arguments, so a format meant to be refused is
// still consistent in itself: the refusal cases vary one argument at a time. Tag 1 is integer PCM
// and 3 is IEEE float.
aul_wave_format waveFormat(uint16_t channels, uint32_t rate, uint16_t bits = 16, uint16_t tag = 1) {
    const auto align = static_cast<uint16_t>(channels * bits / 8);
    return aul_wave_format{tag, channels, rate, align * rate, align, bits, 0};
}

// Feeds the encoder as a pulling thread would: 10 ms blocks.
void feed(aul::WavEncoder &enc, const Pcm &pcm) {
    // Integer division: 441 frames at 44100 Hz. The rate must be at least 100, since a block of 0
    // frames would never move the loop forward.
    const uint32_t block = pcm.rate / 100;
    for (uint64_t at = 0; at < pcm.frames(); at += block) {
        // The last block shrinks to what is left, so a length that is no multiple of the block
        // never reads past the samples. Counts are in frames, while the index into the interleaved
        // samples is at * channels.
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(block, pcm.frames() - at));
        enc.consume(&pcm.samples[at * pcm.channels], n, pcm.channels, pcm.rate);
    }
}

// Keeps "could not be opened" apart from "opened, but holds no frames": both leave samples empty,
// and only opened tells them apart.
struct WavRead {
    bool opened = false;
    SF_INFO info{};
    std::vector<int16_t> samples;
};

WavRead readWav(const std::string &path) {
    WavRead r;
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &r.info);
    if (!f) return r;
    r.opened = true;
    // Samples stay interleaved, frames * channels of them. With 0 frames the read is skipped, as
    // there is no buffer to read into, and opened stays true.
    r.samples.resize(static_cast<size_t>(r.info.frames * r.info.channels));
    if (!r.samples.empty()) sf_readf_short(f, r.samples.data(), r.info.frames);
    sf_close(f);
    return r;
}

// Zero crossings of channel 0 per second, halved: the frequency of a clean tone.
double toneHz(const std::vector<int16_t> &samples, uint32_t channels, uint32_t rate) {
    int crossings = 0;
    // A tone changes sign twice per cycle, so 1000 Hz over one second gives about 2000 crossings,
    // and 2000 / 2 / 1 s is 1000. Zero counts as positive, so a sample of exactly 0 between two
    // signs adds one crossing, not two.
    const size_t frames = samples.size() / channels;
    for (size_t f = 1; f < frames; ++f)
        if ((samples[(f - 1) * channels] < 0) != (samples[f * channels] < 0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(frames) / rate);
}

// The sizes in a WAV header, read byte by byte: lenient readers (libsndfile among them) take the file
// length when a header says 0, strict ones do not, so the header itself must be right.
struct RiffSizes {
    // Sizes as the header states them, in bytes, next to the real length of the file. All stay 0
    // when the file cannot be opened, and dataSize and dataOffset also when no data chunk is
    // found.
    uint32_t riffSize = 0, dataSize = 0;
    uint64_t fileSize = 0, dataOffset = 0;
};

RiffSizes riffSizes(const std::string &path) {
    RiffSizes s;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    std::vector<uint8_t> bytes;
    // The int is needed: in a char, a sample byte of 0xFF could not be told from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    s.fileSize = bytes.size();
    // Little-endian, and 0 when the four bytes would run past the end, so a cut-off header cannot
    // cause a read out of bounds. Bytes 88 58 01 00 (hex) give 88200. The top byte is widened to
    // unsigned before the shift, because a value of 0x80 or more shifted by 24 does not fit an
    // int.
    auto u32 = [&](size_t at) {
        return at + 4 <= bytes.size() ? static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                                              static_cast<uint32_t>(bytes[at + 3]) << 24)
                                      : 0u;
    };
    s.riffSize = u32(4);
    // Chunks begin at byte 12, after "RIFF", its size and "WAVE". Each has an 8-byte head and then
    // its contents, padded to an even length, hence the extra 1 for an odd size. With a 16-byte
    // fmt chunk first, the walk goes from 12 to 36, finds "data" there and puts the samples at 44.
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            s.dataSize = u32(at + 4);
            s.dataOffset = at + 8;
            break;
        }
    }
    return s;
}

// The directory is set up and removed around each test, so tests can reuse a name such as
// take.wav.
class WavEncoderTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing_fixtures::makeTempDir("wav-encoder"); }
    void TearDown() override { testing_fixtures::removeTree(dir_); }
    std::string path(const char *name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(WavEncoderTest, PausedDropsBlocksAndOneSecondAfterUnpauseMakesA44100FrameFile) {
    int error = 0;
    auto enc = aul::WavEncoder::create(waveFormat(2, 44100), AUL_ENCODE_PAUSE, path("take.wav").c_str(), 44100, 2, &error);
    ASSERT_NE(enc, nullptr) << error;
    // Half a second at a constant 1234, which the ramp check below would notice if any of it, or
    // silence in its place, reached the file.
    feed(*enc, testing_fixtures::dc(44100, 2, 22050, 1234));
    enc->setPaused(false);
    const Pcm second = testing_fixtures::ramp(44100, 2, 44100, 3);
    feed(*enc, second);
    enc->finish();
    EXPECT_TRUE(enc->complete());

    // Complete the moment finish returns: the next caller measures it.
    const WavRead r = readWav(path("take.wav"));
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.info.frames, 44100);
    EXPECT_EQ(r.info.samplerate, 44100);
    EXPECT_EQ(r.info.channels, 2);
    EXPECT_EQ(r.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(r.samples, second.samples);
}

// An encoder that never took a block must still write a header that readers accept, so the file
// opens and reports 0 frames.
TEST_F(WavEncoderTest, PausedThroughoutLeavesAnEmptyValidFile) {
    int error = 0;
    auto enc = aul::WavEncoder::create(waveFormat(2, 44100), AUL_ENCODE_PAUSE, path("idle.wav").c_str(), 44100, 2, &error);
    ASSERT_NE(enc, nullptr);
    feed(*enc, testing_fixtures::tone(44100, 2, 0.5, 440));
    enc->finish();
    const WavRead r = readWav(path("idle.wav"));
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.info.frames, 0);
}

// The channel side is what consume is fed, the file side is what the wave format asks for. The
// rates are also lengths here: the input has channelRate frames, which is one second.
struct ConvertCase {
    const char *name;
    uint32_t channelChans, fileChans, channelRate, fileRate;
};
// GoogleTest picks this up by its name and argument type, and shows the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const ConvertCase &c, std::ostream *os) { *os << c.name; }

class WavEncoderConverts : public WavEncoderTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(WavEncoderConverts, ToTheFileFormat) {
    const ConvertCase &c = GetParam();
    // Left and right differ, with odd and negative sums, so averaging and its rounding show.
    Pcm in{c.channelRate, c.channelChans, {}};
    for (uint32_t i = 0; i < c.channelRate; ++i) {
        // A left of 12000 goes with a right of 4001, a sum of 16001 and a mean of 8000.5. On the
        // negative side -12000 goes with -3999, and the mean is -7999.5.
        const double v = 12000.0 * std::sin(2.0 * M_PI * 1000.0 * i / c.channelRate);
        in.samples.push_back(static_cast<int16_t>(std::lround(v)));
        if (c.channelChans == 2) in.samples.push_back(static_cast<int16_t>(std::lround(v / 3.0) + 1));
    }
    int error = 0;
    auto enc = aul::WavEncoder::create(waveFormat(static_cast<uint16_t>(c.fileChans), c.fileRate), 0,
                                       path("out.wav").c_str(), c.channelRate, c.channelChans, &error);
    ASSERT_NE(enc, nullptr) << error;
    feed(*enc, in);
    enc->finish();
    const WavRead r = readWav(path("out.wav"));
    ASSERT_TRUE(r.opened);
    ASSERT_EQ(static_cast<uint32_t>(r.info.channels), c.fileChans);
    EXPECT_EQ(static_cast<uint32_t>(r.info.samplerate), c.fileRate);

    if (c.channelRate == c.fileRate) {
        ASSERT_EQ(r.info.frames, static_cast<sf_count_t>(c.channelRate));
        for (uint32_t f = 0; f < c.channelRate; ++f) {
            const int l = in.samples[f * c.channelChans];
            // For a mono channel the offset is 0, so rr is the same sample as l and the stereo
            // checks below test duplication. For stereo it is 1, the right sample.
            const int rr = in.samples[f * c.channelChans + (c.channelChans - 1)];
            if (c.fileChans == 1) {
                // Halves round away from zero: 8000.5 becomes 8001 and -7999.5 becomes -8000. An
                // integer division of the sum by 2 would give 8000 and -7999 and fail here.
                ASSERT_EQ(r.samples[f], std::lround((l + rr) / 2.0)) << "frame " << f;
            } else {
                ASSERT_EQ(r.samples[2 * f], l) << "frame " << f;
                ASSERT_EQ(r.samples[2 * f + 1], rr) << "frame " << f;
            }
        }
    } else {
        // One second in is one second out, and the tone keeps its pitch.
        EXPECT_NEAR(static_cast<double>(r.info.frames), c.fileRate, c.fileRate * 0.002);
        // Measured at the file's own rate. Samples copied from 44100 Hz into a 48000 Hz file
        // without conversion would read as about 1088 Hz, far outside the 3 Hz allowed.
        EXPECT_NEAR(toneHz(r.samples, c.fileChans, c.fileRate), 1000.0, 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WavEncoderConverts,
                         ::testing::Values(ConvertCase{"StereoAsIs", 2, 2, 44100, 44100},
                                           ConvertCase{"StereoToMonoAveraged", 2, 1, 44100, 44100},
                                           ConvertCase{"MonoToStereoDuplicated", 1, 2, 44100, 44100},
                                           ConvertCase{"RateConverted", 2, 2, 44100, 48000},
                                           ConvertCase{"MonoAndRateConverted", 2, 1, 48000, 22050}),
                         [](const auto &info) { return std::string(info.param.name); });

// The format and the path are the only things that vary; the channel side stays 44100 Hz stereo.
struct RefusalCase {
    const char *name;
    aul_wave_format fmt;
    bool unwritablePath;
    int expectError;
};
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class WavEncoderRefuses : public WavEncoderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WavEncoderRefuses, WithTheRightError) {
    const RefusalCase &c = GetParam();
    // The parent folder is never created, so the file cannot be opened whatever rights the test
    // runs with.
    const std::string target = c.unwritablePath ? dir_ + "/missing-folder/take.wav" : path("take.wav");
    int error = 0;
    EXPECT_EQ(aul::WavEncoder::create(c.fmt, 0, target.c_str(), 44100, 2, &error), nullptr);
    // The variable starts at 0, so the expected code can only have come from create.
    EXPECT_EQ(error, c.expectError);
    struct stat st;
    EXPECT_NE(stat(target.c_str(), &st), 0) << "nothing may be left behind";
}

// The first four cases are wrong in the format and have a usable path. The last has a format that
// other tests encode with and fails on the path alone, which is why its code differs.
INSTANTIATE_TEST_SUITE_P(Cases, WavEncoderRefuses,
                         ::testing::Values(RefusalCase{"TwentyFourBit", waveFormat(2, 44100, 24), false, AUL_ERROR_NOTAVAIL},
                                           RefusalCase{"FloatTag", waveFormat(2, 44100, 32, 3), false, AUL_ERROR_NOTAVAIL},
                                           RefusalCase{"ThreeChannels", waveFormat(3, 44100), false, AUL_ERROR_NOTAVAIL},
                                           RefusalCase{"ZeroRate", waveFormat(2, 0), false, AUL_ERROR_NOTAVAIL},
                                           RefusalCase{"UnwritablePath", waveFormat(2, 44100), true, AUL_ERROR_CREATE}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WavEncoderTest, ProcessKilledMidTakeLeavesAReadableFileOfWhatWasWritten) {
    const std::string file = path("killed.wav");
    const Pcm written = testing_fixtures::ramp(44100, 2, 22050, 7);
    // The encoder lives in a child process, so the kill ends it with no destructor and no finish,
    // while the parent survives to inspect the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int error = 0;
        auto enc = aul::WavEncoder::create(waveFormat(2, 44100), 0, file.c_str(), 44100, 2, &error);
        // _exit skips the exit handlers and stdio buffers inherited from the test runner. Codes 2
        // and 3 show up in the parent's status message: creation failed, or the kill did not work.
        if (!enc) _exit(2);
        feed(*enc, written);
        // Wait until the writer has put it all on disk, then die without finishing.
        const off_t wanted = static_cast<off_t>(44 + written.samples.size() * 2);
        // The file is expected to reach 44 header bytes plus 44100 samples of 2 bytes, 88244 in
        // all. The wait gives up after 1000 polls of 5 ms, about five seconds, and a short file
        // then fails the parent's checks.
        struct stat st {};
        for (int i = 0; i < 1000 && (stat(file.c_str(), &st) != 0 || st.st_size < wanted); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that left through _exit may have written nothing, so the file is only worth checking
    // after a death by SIGKILL.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    const RiffSizes sizes = riffSizes(file);
    // Since finish never ran, these sizes must have been put in the header while recording. For a
    // 44-byte header they are 88200 for the data and 88236 for the RIFF size, which leaves out the
    // first 8 bytes.
    EXPECT_EQ(sizes.dataSize, 22050u * 4);
    EXPECT_EQ(sizes.dataOffset + sizes.dataSize, sizes.fileSize);
    EXPECT_EQ(sizes.riffSize, sizes.fileSize - 8);
    const WavRead r = readWav(file);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.info.frames, 22050);
    EXPECT_EQ(r.samples, written.samples);
}

// The update thread never waits for the writer: a block the ring cannot take is lost, and the writer
// puts silence of its length where it belonged, so what follows stays in time. A block larger than the
// whole ring (five seconds at 1000 Hz) can never be taken, which makes the loss certain here.
TEST_F(WavEncoderTest, BlocksLostOnTheUpdateThreadBecomeSilenceInTheirPlace) {
    int error = 0;
    auto enc = aul::WavEncoder::create(waveFormat(1, 1000), 0, path("gaps.wav").c_str(), 1000, 1, &error);
    ASSERT_NE(enc, nullptr);
    // Distinct values show which block landed where. The two 1000-frame blocks fit the 5000-frame
    // ring together, so they are kept even if the writer has not drained anything yet.
    const Pcm a = testing_fixtures::dc(1000, 1, 1000, 1111), lostInside = testing_fixtures::dc(1000, 1, 6000, 2222),
              c = testing_fixtures::dc(1000, 1, 1000, 3333), lostAtTheEnd = testing_fixtures::dc(1000, 1, 7000, 4444);
    std::thread updateThread([&] {
        // Marked from inside the thread that calls consume. The test below feeds from an unmarked
        // thread and expects no loss.
        aul::markRealtimeThread();
        // Each Pcm goes in as one block. The 10 ms blocks of feed() would be 10 frames here and
        // would fit the ring.
        for (const Pcm *block : {&a, &lostInside, &c, &lostAtTheEnd})
            enc->consume(block->samples.data(), static_cast<uint32_t>(block->frames()), 1, 1000);
    });
    updateThread.join();
    // 6000 + 7000, already counted before finish is called.
    EXPECT_EQ(enc->lostFrames(), 13000u);
    enc->finish();
    EXPECT_TRUE(enc->complete()) << "the file is whole: silence stands for what was lost";

    std::vector<int16_t> expected(a.samples);
    expected.insert(expected.end(), 6000, 0);
    expected.insert(expected.end(), c.samples.begin(), c.samples.end());
    // No block follows this loss, so its silence cannot wait for a later one and must be in the
    // file by the time finish returns. The whole file is 1000 + 6000 + 1000 + 7000 = 15000 frames.
    expected.insert(expected.end(), 7000, 0);
    const WavRead r = readWav(path("gaps.wav"));
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.samples, expected);
}

// A pulling thread at ten times real time, as an offline export runs: every frame arrives once, in
// order (run under TSan too).
TEST_F(WavEncoderTest, BlocksFromAnotherThreadArriveInOrder) {
    int error = 0;
    auto enc = aul::WavEncoder::create(waveFormat(2, 44100), 0, path("threads.wav").c_str(), 44100, 2, &error);
    ASSERT_NE(enc, nullptr);
    // Ten seconds, exactly 1000 blocks of 441 frames, so the fixed block size below never runs
    // past the end.
    const Pcm in = testing_fixtures::ramp(44100, 2, 441000);
    std::thread puller([&] {
        for (uint64_t at = 0; at < in.frames(); at += 441) {
            enc->consume(&in.samples[at * 2], 441, 2, 44100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    puller.join();
    enc->finish();
    EXPECT_EQ(enc->lostFrames(), 0u);
    const WavRead r = readWav(path("threads.wav"));
    EXPECT_EQ(r.samples, in.samples);
}

} // namespace
