// File decoders: one table of formats (WAV widths and layouts, MP3, WMA) through both back ends, for
// exact lengths, sample-exact seeks and the end of the stream; int16 conversion of every PCM width;
// open errors; decoders running side by side on two threads.
#include "decode/decoder.h"

#include "aul.h"
#include "audio_fixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace tf = testing_fixtures;
using aul::DecoderBackend;

enum class Kind { Wav16, Wav24, WavFloat, Mp3, Wma, Vorbis, VorbisClicks, Opus, Aac, Flac };

struct FormatCase {
    const char *name;
    Kind kind;
    uint32_t rate;
    uint32_t channels;
};

const FormatCase kFormats[] = {
    {"Wav16Stereo44100", Kind::Wav16, 44100, 2}, {"Wav16Mono22050", Kind::Wav16, 22050, 1},
    {"Wav24Stereo48000", Kind::Wav24, 48000, 2}, {"WavFloatStereo44100", Kind::WavFloat, 44100, 2},
    {"Mp3Stereo44100", Kind::Mp3, 44100, 2},     {"WmaStereo44100", Kind::Wma, 44100, 2},
    {"VorbisStereo44100", Kind::Vorbis, 44100, 2}, {"OpusStereo48000", Kind::Opus, 48000, 2},
    {"AacStereo44100", Kind::Aac, 44100, 2},     {"FlacMono22050", Kind::Flac, 22050, 1},
    {"VorbisClicksStereo44100", Kind::VorbisClicks, 44100, 2},
};

bool isLossy(Kind k) { return k != Kind::Wav16 && k != Kind::Wav24 && k != Kind::WavFloat && k != Kind::Flac; }

struct Compressed {
    tf::Codec codec;
    const char *extension;
};

Compressed compressedAs(Kind k) {
    switch (k) {
    case Kind::Mp3: return {tf::Codec::Mp3, ".mp3"};
    case Kind::Wma: return {tf::Codec::Wma, ".wma"};
    case Kind::Vorbis:
    case Kind::VorbisClicks: return {tf::Codec::Vorbis, ".ogg"};
    case Kind::Opus: return {tf::Codec::Opus, ".opus"};
    case Kind::Aac: return {tf::Codec::Aac, ".m4a"};
    default: return {tf::Codec::Flac, ".flac"};
    }
}

// Deterministic noise: a lossy codec keeps no period in it, so a seek that lands a few frames (or one
// codec frame) off cannot match by accident as it could on a tone.
tf::Pcm noise(uint32_t rate, uint32_t channels, uint64_t frames) {
    tf::Pcm p{rate, channels, std::vector<int16_t>(frames * channels)};
    uint32_t state = 12345;
    for (auto &s : p.samples) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<int16_t>(static_cast<int32_t>(state >> 16) - 32768) / 4;
    }
    return p;
}

// A click every 300 frames over faint noise: Vorbis codes it in short blocks, so an Ogg page (at most
// 255 packets) spans only 0.74 s, and at this length the last page is nearly full: seeks near the end
// then start inside the last page, whose packets share one byte position and carry no timestamps.
tf::Pcm clicks(uint32_t rate, uint32_t channels) {
    tf::Pcm p = noise(rate, channels, rate * 665 / 100);
    for (uint64_t i = 0; i < p.frames(); ++i)
        for (uint32_t c = 0; c < channels; ++c) {
            int16_t &s = p.samples[i * channels + c];
            s = i % 300 == 0 ? int16_t{30000} : static_cast<int16_t>(s / 16);
        }
    return p;
}

double rmsDifference(const std::vector<int16_t> &a, const std::vector<int16_t> &b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return a.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(a.size()));
}

std::vector<int16_t> readAll(aul::Decoder &d, uint32_t chunkFrames = 1000) {
    std::vector<int16_t> all;
    std::vector<int16_t> buf(size_t{chunkFrames} * d.channels());
    for (;;) {
        const uint32_t n = d.read(buf.data(), chunkFrames);
        all.insert(all.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(size_t{n} * d.channels()));
        if (n < chunkFrames) break;
    }
    return all;
}

std::unique_ptr<aul::Decoder> open(const std::string &path, DecoderBackend backend, bool prescan = true) {
    int error = -99;
    auto d = aul::openDecoder(path.c_str(), prescan, backend, &error);
    EXPECT_TRUE(d) << path << " error " << error;
    if (d) {
        EXPECT_EQ(error, AUL_OK);
    }
    return d;
}

// Fixture files, made once for all the cases.
class DecoderFormats : public ::testing::TestWithParam<std::tuple<FormatCase, DecoderBackend>> {
public:
    static void SetUpTestSuite() {
        dir_ = tf::makeTempDir("decoder-test");
        ASSERT_FALSE(dir_.empty());
        for (const FormatCase &f : kFormats) {
            std::string path = dir_ + "/" + f.name;
            bool ok = false;
            // Wav and FLAC: a 3.5 s ramp (it wraps, so every value appears); lossy: 6 s of noise.
            if (isLossy(f.kind) || f.kind == Kind::Flac) {
                const Compressed as = compressedAs(f.kind);
                sources_[f.name] = f.kind == Kind::VorbisClicks ? clicks(f.rate, f.channels)
                                   : isLossy(f.kind)            ? noise(f.rate, f.channels, f.rate * 6)
                                                                : tf::ramp(f.rate, f.channels, f.rate * 7 / 2, 3);
                path += as.extension;
                ok = tf::writeCompressed(path, sources_[f.name], as.codec);
            } else {
                sources_[f.name] = tf::ramp(f.rate, f.channels, f.rate * 7 / 2, 3);
                path += ".wav";
                const int bits = f.kind == Kind::Wav24 ? 24 : f.kind == Kind::WavFloat ? -32 : 16;
                ok = tf::writeWav(path, sources_[f.name], bits);
            }
            ASSERT_TRUE(ok) << path;
            paths_[f.name] = path;
        }
    }
    static void TearDownTestSuite() { tf::removeTree(dir_); }

protected:
    const FormatCase &format() const { return std::get<0>(GetParam()); }
    DecoderBackend backend() const { return std::get<1>(GetParam()); }
    const std::string &path() const { return paths_.at(format().name); }
    const tf::Pcm &source() const { return sources_.at(format().name); }
    std::unique_ptr<aul::Decoder> openIt(bool prescan = true) const { return open(path(), backend(), prescan); }

    static inline std::string dir_;
    static inline std::map<std::string, std::string> paths_;
    static inline std::map<std::string, tf::Pcm> sources_;
};

TEST_P(DecoderFormats, LengthIsExactlyTheFramesReadFromTheStart) {
    auto d = openIt();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->rate(), format().rate);
    EXPECT_EQ(d->channels(), format().channels);
    const std::vector<int16_t> all = readAll(*d, 777);
    const uint64_t frames = all.size() / format().channels;
    EXPECT_EQ(d->lengthFrames(), frames);
    EXPECT_EQ(d->positionFrames(), frames);
    if (!isLossy(format().kind)) {
        EXPECT_EQ(all, source().samples); // every width converts back to the int16 it was written from
    } else if (format().kind == Kind::Mp3) {
        // The LAME header's delay and padding are removed: the encoder's input, frame for frame.
        EXPECT_EQ(frames, source().frames());
    } else {
        // ASF records neither delay nor padding, and wmav2 keeps its last overlap: within one codec
        // frame (2048) either way.
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(source().frames()), 2048.0);
    }
}

TEST_P(DecoderFormats, BothBackEndsDeliverTheSameSamples) {
    auto viaAny = open(path(), DecoderBackend::Any);
    auto viaFfmpeg = open(path(), DecoderBackend::FFmpegOnly);
    ASSERT_TRUE(viaAny && viaFfmpeg);
    EXPECT_EQ(readAll(*viaAny), readAll(*viaFfmpeg));
}

TEST_P(DecoderFormats, SeekLandsOnTheExactFrame) {
    auto d = openIt();
    ASSERT_TRUE(d);
    const std::vector<int16_t> full = readAll(*d);
    const uint64_t len = d->lengthFrames();
    const uint32_t ch = d->channels();
    // Far, back to the start, codec-frame edges, near the end, backwards again: every kind of move.
    const uint64_t targets[] = {len / 2, 0,     1,       1151,    1152,  1153,        2047, 2048,
                                len - 1, len / 3 + 7, 44100 + 5, len / 2 + 1, len - 4000, 3 * 2048 + 1, len};
    // AAC's noise substitution fills bands with noise from a generator that runs on through the whole
    // file, so after a seek those bands hold other noise of the same level: there the seek must stay
    // within the codec's own error (a landing off by even a few frames would be far outside it).
    const bool noiseBands = format().kind == Kind::Aac;
    const uint32_t window = noiseBands ? 2048 : 64;
    std::vector<int16_t> buf(window * ch);
    for (uint64_t k : targets) {
        ASSERT_TRUE(d->seekFrame(k)) << "frame " << k;
        EXPECT_EQ(d->positionFrames(), k);
        const uint32_t n = d->read(buf.data(), window);
        ASSERT_EQ(n, std::min<uint64_t>(window, len - k)) << "frame " << k;
        const std::vector<int16_t> got(buf.begin(), buf.begin() + n * ch);
        const std::vector<int16_t> want(full.begin() + static_cast<std::ptrdiff_t>(k * ch),
                                        full.begin() + static_cast<std::ptrdiff_t>((k + n) * ch));
        if (noiseBands) {
            const size_t inSource = std::min<size_t>(got.size(), source().samples.size() - std::min(source().samples.size(), k * ch));
            if (inSource < 256) continue; // the codec's padding past the source: nothing to measure against
            const std::vector<int16_t> original(source().samples.begin() + static_cast<std::ptrdiff_t>(k * ch),
                                                source().samples.begin() + static_cast<std::ptrdiff_t>(k * ch + inSource));
            const auto head = [&](const std::vector<int16_t> &v) { return std::vector<int16_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(inSource)); };
            EXPECT_LE(rmsDifference(head(got), head(want)), rmsDifference(head(want), original)) << "frame " << k;
            continue;
        }
        EXPECT_EQ(got, want) << "frame " << k;
        if (!isLossy(format().kind) && n > 0) {
            EXPECT_EQ(got[0], source().samples[k * ch]) << "frame " << k; // the ramp's own value
        }
    }
}

TEST_P(DecoderFormats, SeekBeyondTheEndFailsAndKeepsThePosition) {
    auto d = openIt();
    ASSERT_TRUE(d);
    const std::vector<int16_t> full = readAll(*d);
    const uint32_t ch = d->channels();
    ASSERT_TRUE(d->seekFrame(3000));
    EXPECT_FALSE(d->seekFrame(d->lengthFrames() + 1));
    EXPECT_EQ(d->positionFrames(), 3000u);
    std::vector<int16_t> buf(ch);
    ASSERT_EQ(d->read(buf.data(), 1), 1u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), full.begin() + 3000 * ch));
}

TEST_P(DecoderFormats, EndOfStreamGivesAShortReadThenNothing) {
    auto d = openIt();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->seekFrame(d->lengthFrames() - 10));
    std::vector<int16_t> buf(100 * d->channels());
    EXPECT_EQ(d->read(buf.data(), 100), 10u);
    EXPECT_EQ(d->read(buf.data(), 100), 0u);
    EXPECT_EQ(d->read(buf.data(), 100), 0u);
}

// Without a prescan the length may start as an estimate, but seeks stay exact, a seek past the real end
// fails, and once the end has been read the length is what was delivered.
TEST_P(DecoderFormats, WithoutPrescanSeeksAreExactAndTheLengthSettles) {
    auto reference = openIt();
    ASSERT_TRUE(reference);
    const std::vector<int16_t> full = readAll(*reference);
    const uint64_t len = reference->lengthFrames();
    const uint32_t ch = reference->channels();

    auto d = openIt(false);
    ASSERT_TRUE(d);
    const uint64_t k = len * 2 / 3 + 11;
    ASSERT_TRUE(d->seekFrame(k));
    std::vector<int16_t> buf(64 * ch);
    ASSERT_EQ(d->read(buf.data(), 64), 64u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), full.begin() + static_cast<std::ptrdiff_t>(k * ch)));
    EXPECT_FALSE(d->seekFrame(len + 5000));
    EXPECT_EQ(d->positionFrames(), k + 64);
    readAll(*d);
    EXPECT_EQ(d->lengthFrames(), len);
    EXPECT_EQ(d->positionFrames(), len);
}

std::string caseName(const ::testing::TestParamInfo<DecoderFormats::ParamType> &info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == DecoderBackend::Any ? "_Any" : "_FFmpegOnly");
}

INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormats,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::Values(DecoderBackend::Any, DecoderBackend::FFmpegOnly)),
                         caseName);

// ---- Truncated and damaged files ----------------------------------------------------------------------

// A copy of `from` cut to `keep` of its bytes, or with a stretch in the middle overwritten by garbage.
enum class Damage { Truncated, Garbled };

bool damagedCopy(const std::string &from, const std::string &to, Damage damage) {
    std::ifstream in(from, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 16384) return false;
    if (damage == Damage::Truncated) {
        bytes.resize(bytes.size() * 3 / 5);
    } else {
        uint32_t state = 777;
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4096; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] = static_cast<char>(state >> 24);
        }
    }
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return true;
}

// Whatever is left of a file: the length is what can be decoded (exactly what reading from the start
// delivers), a seek beyond it is refused and leaves the stream where it was and usable, seeks inside it
// are exact, and nothing spins (a hang here shows as the test's timeout).
void checkDamaged(const std::string &path, DecoderBackend backend, uint64_t sourceFrames, uint32_t rate, bool truncated) {
    int error = AUL_OK;
    auto d = aul::openDecoder(path.c_str(), true, backend, &error);
    ASSERT_TRUE(d) << error;
    const uint64_t len = d->lengthFrames();
    EXPECT_LE(len, sourceFrames + 4096) << "longer than the file ever was";
    const uint32_t ch = d->channels();
    const std::vector<int16_t> full = readAll(*d);
    ASSERT_EQ(full.size() / ch, len) << "the length promised more than decodes";
    ASSERT_GT(len, 8000u);

    ASSERT_TRUE(d->seekFrame(len / 3));
    for (uint64_t beyond : {len + 1, len + rate, len * 4, uint64_t{1} << 50}) {
        EXPECT_FALSE(d->seekFrame(beyond)) << beyond;
        EXPECT_EQ(d->positionFrames(), len / 3);
        EXPECT_EQ(d->lengthFrames(), len);
    }
    std::vector<int16_t> buf(size_t{64} * ch);
    ASSERT_EQ(d->read(buf.data(), 64), 64u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), full.begin() + static_cast<std::ptrdiff_t>(len / 3 * ch)));
    for (uint64_t k : {len - 100, uint64_t{5}, len / 2}) {
        ASSERT_TRUE(d->seekFrame(k)) << k;
        const uint32_t n = d->read(buf.data(), 64);
        ASSERT_EQ(n, std::min<uint64_t>(64, len - k)) << k;
        EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + n * ch, full.begin() + static_cast<std::ptrdiff_t>(k * ch))) << k;
    }
    if (!truncated) return;

    // Without a prescan the header's length may still promise the missing part; a seek into it is
    // refused all the same, and the stream reads on from where it was.
    auto estimated = aul::openDecoder(path.c_str(), false, backend, &error);
    ASSERT_TRUE(estimated) << error;
    ASSERT_TRUE(estimated->seekFrame(1000));
    EXPECT_FALSE(estimated->seekFrame(sourceFrames - 1));
    EXPECT_EQ(estimated->positionFrames(), 1000u);
    const std::vector<int16_t> rest = readAll(*estimated);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), full.begin() + 1000 * ch, full.end()));
    EXPECT_EQ(estimated->lengthFrames(), len);
    EXPECT_TRUE(estimated->seekFrame(len / 2));
}

TEST(DecoderDamagedFiles, LengthIsWhatDecodesAndSeeksBeyondItAreRefusedHarmlessly) {
    struct Case {
        const char *extension;
        bool wav;
        tf::Codec codec;
        uint32_t rate;
    };
    const Case cases[] = {
        {"wav", true, tf::Codec::Flac, 44100},    {"flac", false, tf::Codec::Flac, 44100},
        {"opus", false, tf::Codec::Opus, 48000},  {"ogg", false, tf::Codec::Vorbis, 44100},
        {"mp3", false, tf::Codec::Mp3, 44100},
    };
    const std::string dir = tf::makeTempDir("decoder-damaged");
    for (const Case &c : cases) {
        const tf::Pcm pcm = noise(c.rate, 2, c.rate * 8);
        const std::string whole = dir + "/whole." + c.extension;
        ASSERT_TRUE(c.wav ? tf::writeWav(whole, pcm) : tf::writeCompressed(whole, pcm, c.codec)) << c.extension;
        for (Damage damage : {Damage::Truncated, Damage::Garbled}) {
            const std::string path = dir + (damage == Damage::Truncated ? "/truncated." : "/garbled.") + c.extension;
            ASSERT_TRUE(damagedCopy(whole, path, damage)) << path;
            for (DecoderBackend backend : {DecoderBackend::Any, DecoderBackend::FFmpegOnly}) {
                SCOPED_TRACE(path + (backend == DecoderBackend::Any ? " any" : " ffmpeg"));
                checkDamaged(path, backend, pcm.frames(), c.rate, damage == Damage::Truncated);
            }
        }
    }
    tf::removeTree(dir);
}

// ---- Conversion of every PCM width to int16 --------------------------------------------------------

struct ConversionCase {
    const char *name;
    int sfFormat;
    std::vector<double> written; // int32 left-justified for integer formats, -1..1 for float
    std::vector<int16_t> expected;
};

bool writeRaw(const std::string &path, const ConversionCase &c) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | c.sfFormat;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_count_t n = 0;
    if (c.sfFormat == SF_FORMAT_FLOAT) {
        std::vector<float> v(c.written.begin(), c.written.end());
        n = sf_write_float(f, v.data(), static_cast<sf_count_t>(v.size()));
    } else {
        std::vector<int> v;
        for (double x : c.written) v.push_back(static_cast<int>(x));
        n = sf_write_int(f, v.data(), static_cast<sf_count_t>(v.size()));
    }
    sf_close(f);
    return n == static_cast<sf_count_t>(c.written.size());
}

// Ties round away from zero; beyond full scale saturates; both back ends agree.
TEST(DecoderConversion, EveryWidthRoundsAndSaturatesTheSameInBothBackEnds) {
    const double kMin = std::numeric_limits<int32_t>::min();
    const double kMax = std::numeric_limits<int32_t>::max();
    const ConversionCase cases[] = {
        {"pcm8", SF_FORMAT_PCM_U8, {0x7F000000, kMin, 0x01000000, -0x01000000}, {32512, -32768, 256, -256}},
        {"pcm24",
         SF_FORMAT_PCM_24,
         {0x7FFFFF00, 0x8000, 0x7F00, -0x8000, -0x7F00, kMin, 0x12345600, 0x12348000},
         {32767, 1, 0, -1, 0, -32768, 0x1234, 0x1235}},
        {"pcm32", SF_FORMAT_PCM_32, {kMax, 0x18000, -0x18000, 0x17FFF, kMin}, {32767, 2, -2, 1, -32768}},
        {"float",
         SF_FORMAT_FLOAT,
         {1.5, -2.0, 0.5 / 32768, -0.5 / 32768, 1.25 / 32768, 1000.0 / 32768, -1.0},
         {32767, -32768, 1, -1, 1, 1000, -32768}},
    };
    const std::string dir = tf::makeTempDir("decoder-conv");
    for (const ConversionCase &c : cases) {
        const std::string path = dir + "/" + c.name + ".wav";
        ASSERT_TRUE(writeRaw(path, c)) << c.name;
        for (DecoderBackend backend : {DecoderBackend::Any, DecoderBackend::FFmpegOnly}) {
            auto d = open(path, backend);
            ASSERT_TRUE(d) << c.name;
            EXPECT_EQ(readAll(*d), c.expected) << c.name << (backend == DecoderBackend::Any ? " any" : " ffmpeg");
        }
    }
    tf::removeTree(dir);
}

// ---- Open errors -------------------------------------------------------------------------------------

TEST(DecoderErrors, UnreadableAndNonAudioFilesAreRefusedWithTheirCodes) {
    const std::string dir = tf::makeTempDir("decoder-err");
    std::ofstream(dir + "/notes.txt") << "These are the session notes, not audio.\n";
    std::ofstream(dir + "/empty.wav");
    ASSERT_EQ(::mkfifo((dir + "/pipe.wav").c_str(), 0600), 0);
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {dir + "/missing.wav", AUL_ERROR_FILEOPEN},
        {dir, AUL_ERROR_FILEOPEN},              // a folder
        {dir + "/pipe.wav", AUL_ERROR_FILEOPEN}, // no writer: opening must not wait for one
        {dir + "/empty.wav", AUL_ERROR_FILEFORM},
        {dir + "/notes.txt", AUL_ERROR_FILEFORM},
        {"", AUL_ERROR_FILEOPEN},
    };
    for (const Case &c : cases)
        for (DecoderBackend backend : {DecoderBackend::Any, DecoderBackend::FFmpegOnly}) {
            int error = AUL_OK;
            EXPECT_EQ(aul::openDecoder(c.path.c_str(), true, backend, &error), nullptr) << c.path;
            EXPECT_EQ(error, c.error) << c.path;
        }
    tf::removeTree(dir);
}

// ---- Threads -------------------------------------------------------------------------------------------

// Each decoder owns its FFmpeg contexts: two on two threads decode the same file identically.
TEST(DecoderThreads, DecodersOnTwoThreadsAtOnceGiveTheSameSamples) {
    const std::string dir = tf::makeTempDir("decoder-threads");
    const std::string path = dir + "/noise.mp3";
    ASSERT_TRUE(tf::writeCompressed(path, noise(44100, 2, 44100 * 3), tf::Codec::Mp3));
    std::vector<int16_t> results[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&, i] {
            int error = 0;
            auto d = aul::openDecoder(path.c_str(), true, DecoderBackend::Any, &error);
            if (!d || !d->seekFrame(70000)) return;
            results[i] = readAll(*d);
        });
    for (auto &t : threads) t.join();
    EXPECT_FALSE(results[0].empty());
    EXPECT_EQ(results[0], results[1]);
    tf::removeTree(dir);
}

} // namespace
