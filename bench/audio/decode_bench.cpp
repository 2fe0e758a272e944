// Decoding speed of the audio layer's file decoders against the ffmpeg command-line tool, on 10-minute
// WAV, MP3 and WMA files generated once into a temporary folder. Also times a prescan open and random
// sample-exact seeks. A timed main, not a test: it prints figures and asserts nothing.
//
// The layer is timed inside this process while the ffmpeg figure is a whole process (its start-up and
// library loading included), so the ratio flatters the layer, most for the cheap formats; the goals for
// decoding compare whole processes and are measured by decode_process_bench.
#include "decode/decoder.h"

#include "audio_fixtures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace tf = testing_fixtures;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kSeconds = 600;
constexpr int kRuns = 3;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Two tones and some noise: enough content that the lossy encoders do real work.
tf::Pcm music() {
    tf::Pcm p{kRate, 2, std::vector<int16_t>(size_t{kRate} * kSeconds * 2)};
    std::minstd_rand rng(7);
    std::uniform_int_distribution<int> dist(-2000, 2000);
    for (size_t i = 0; i < p.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double v = 9000 * std::sin(2 * std::numbers::pi * 220 * t) + 6000 * std::sin(2 * std::numbers::pi * 1375 * t);
        p.samples[2 * i] = static_cast<int16_t>(v + dist(rng));
        p.samples[2 * i + 1] = static_cast<int16_t>(-v + dist(rng));
    }
    return p;
}

// Best of kRuns: open without prescan and read everything, as a decoding stream does.
double timeDecoder(const std::string &path, uint64_t *frames) {
    double best = 1e9;
    std::vector<int16_t> buf(16384 * 2);
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        int error = 0;
        auto d = aul::openDecoder(path.c_str(), false, aul::DecoderBackend::Any, &error);
        if (!d) return -1;
        uint64_t n = 0;
        while (const uint32_t got = d->read(buf.data(), 16384)) n += got;
        best = std::min(best, secondsSince(start));
        *frames = n;
    }
    return best;
}

double timePrescanOpen(const std::string &path) {
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        int error = 0;
        auto d = aul::openDecoder(path.c_str(), true, aul::DecoderBackend::Any, &error);
        if (!d) return -1;
        best = std::min(best, secondsSince(start));
    }
    return best;
}

double timeFfmpegCli(const std::string &path) {
    const std::string cmd = "ffmpeg -nostdin -v quiet -i '" + path + "' -f s16le -y /dev/null";
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        if (std::system(cmd.c_str()) != 0) return -1;
        best = std::min(best, secondsSince(start));
    }
    return best;
}

// Mean time of one seek to a random frame plus a read of 1024 frames, on a prescanned decoder.
double timeSeeks(const std::string &path) {
    int error = 0;
    auto d = aul::openDecoder(path.c_str(), true, aul::DecoderBackend::Any, &error);
    if (!d) return -1;
    std::minstd_rand rng(3);
    std::uniform_int_distribution<uint64_t> dist(0, d->lengthFrames() - 1);
    std::vector<int16_t> buf(1024 * d->channels());
    constexpr int kSeeks = 200;
    const auto start = Clock::now();
    for (int i = 0; i < kSeeks; ++i) {
        if (!d->seekFrame(dist(rng))) return -1;
        d->read(buf.data(), 1024);
    }
    return secondsSince(start) / kSeeks;
}

} // namespace

int main() {
    const std::string dir = tf::makeTempDir("decode-bench");
    if (dir.empty()) return 1;
    std::printf("Generating 10-minute stereo 44100 Hz files in %s ...\n", dir.c_str());
    const tf::Pcm pcm = music();
    struct File {
        const char *label;
        std::string path;
    };
    const File files[] = {{"WAV 16-bit", dir + "/long.wav"}, {"MP3 128k", dir + "/long.mp3"}, {"WMA 128k", dir + "/long.wma"}};
    if (!tf::writeWav(files[0].path, pcm) || !tf::writeCompressed(files[1].path, pcm, tf::Codec::Mp3) ||
        !tf::writeCompressed(files[2].path, pcm, tf::Codec::Wma)) {
        std::printf("could not write the files\n");
        tf::removeTree(dir);
        return 1;
    }
    const bool haveCli = std::system("ffmpeg -version >/dev/null 2>&1") == 0;
    std::printf("%-11s %12s %10s %10s %9s %12s %10s\n", "file", "frames", "layer s", "ffmpeg s", "ratio",
                "prescan s", "seek ms");
    for (const File &f : files) {
        uint64_t frames = 0;
        const double layer = timeDecoder(f.path, &frames);
        const double cli = haveCli ? timeFfmpegCli(f.path) : -1;
        const double prescan = timePrescanOpen(f.path);
        const double seek = timeSeeks(f.path);
        std::printf("%-11s %12llu %10.3f %10.3f %9.2f %12.3f %10.3f\n", f.label, static_cast<unsigned long long>(frames),
                    layer, cli, cli > 0 ? layer / cli : 0.0, prescan, seek * 1000);
    }
    std::printf("ratio = layer time in process / ffmpeg CLI whole-process time (lower is faster); best of %d runs "
                "each; whole process against whole process: bench_decode_process_bench\n",
                kRuns);
    tf::removeTree(dir);
    return 0;
}
