// WMA encoding speed: ten minutes of 44.1 kHz stereo through our encoder (fed in the 40000-byte
// chunks the project compression uses), against the ffmpeg command-line tool encoding the same
// input at the same bit rate. A timed program, not part of the test run.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "aul.h"
#include "audio_fixtures.h"
#include "enc/wma_encoder.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kChans = 2;
constexpr uint32_t kBitrate = 128000;
constexpr double kSeconds = 600.0;

// Music-like input: two tones and some noise, so the encoder has real work on every band.
std::vector<int16_t> makeInput() {
    const auto frames = static_cast<size_t>(kSeconds * kRate);
    std::vector<int16_t> pcm(frames * kChans);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1500.0);
    for (size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        const double v = 8000.0 * std::sin(2.0 * M_PI * 440.0 * t) + 4000.0 * std::sin(2.0 * M_PI * 3150.0 * t);
        pcm[f * 2] = static_cast<int16_t>(std::lround(v + noise(random)));
        pcm[f * 2 + 1] = static_cast<int16_t>(std::lround(0.7 * v + noise(random)));
    }
    return pcm;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main() {
    const std::string dir = testing_fixtures::makeTempDir("wma-bench");
    const std::vector<int16_t> pcm = makeInput();
    const std::string raw = dir + "/in.raw";
    if (FILE *f = std::fopen(raw.c_str(), "wb")) {
        std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), f);
        std::fclose(f);
    }

    const auto t0 = std::chrono::steady_clock::now();
    int error = 0;
    auto enc = aul::WmaEncoder::open(kRate, kChans, 0, kBitrate, (dir + "/ours.wma").c_str(), &error);
    if (!enc) {
        std::fprintf(stderr, "cannot open the encoder (error %d)\n", error);
        return 1;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(pcm.data());
    const size_t total = pcm.size() * sizeof(int16_t);
    for (size_t at = 0; at < total; at += 40000) enc->write(bytes + at, static_cast<uint32_t>(std::min<size_t>(40000, total - at)));
    enc->close();
    const double ours = secondsSince(t0);

    const std::string command = "ffmpeg -nostdin -v error -y -f s16le -ar 44100 -ac 2 -i '" + raw +
                                "' -c:a wmav2 -b:a 128k '" + dir + "/ffmpeg.wma'";
    const auto t1 = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double theirs = secondsSince(t1);

    std::printf("WMA encode of %.0f s, %u Hz stereo, %u bit/s\n", kSeconds, kRate, kBitrate);
    std::printf("  our encoder:  %.2f s (%.0fx real time)\n", ours, kSeconds / ours);
    if (status == 0) {
        std::printf("  ffmpeg tool:  %.2f s (%.0fx real time)\n", theirs, kSeconds / theirs);
        std::printf("  ratio ours/ffmpeg: %.2f\n", ours / theirs);
    } else {
        std::printf("  ffmpeg tool:  not run (status %d)\n", status);
    }
    testing_fixtures::removeTree(dir);
    return 0;
}
