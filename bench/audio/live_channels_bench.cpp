// Live channels on the "no sound" output, as a large project plays them: each channel is a playing
// mixer with one WAV file stream in it and one effect (echo on even channels, reverb on odd ones).
// Arguments: channels (default 100), buffer ms (default 20), update period ms (default 10): the
// program's own settings, not the layer's default buffer. Goals: 100 channels <= 0.10 CPU s per s,
// 10 channels <= 0.03.
// Prints the CPU seconds the layer's threads (every thread but this one, which only sleeps) use per
// second of wall-clock time, both measured over the same stretch, and each thread's share.
// A timed main, not a test: it prints figures and asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "audio_fixtures.h"
#include "aul.h"
#include "live_channels.h"

namespace {
constexpr double kSeconds = 10.0;
} // namespace

int main(int argc, char **argv) {
    const int kChannels = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const uint32_t bufferMs = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 20;
    const uint32_t periodMs = argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : 10;
    if (!live_channels::initNoSound(bufferMs, periodMs)) return 1;
    const std::string dir = testing_fixtures::makeTempDir("live-channels-bench");
    if (dir.empty() || !live_channels::startChannels(dir, kChannels, kSeconds + 10)) {
        testing_fixtures::removeTree(dir);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past the first fills
    const auto before = live_channels::threadsCpu(false);
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const std::map<std::string, double> byName = live_channels::cpuByName(before, live_channels::threadsCpu(false));
    double total = 0;
    for (const auto &[name, used] : byName) total += used;
    aul_counters counters{};
    aul_get_counters(&counters);
    std::printf("%d playing channels (WAV source + echo or reverb each) on the no-sound output, buffer %u ms, "
                "period %u ms\n",
                kChannels, bufferMs, periodMs);
    std::printf("audio threads: %.2f CPU s over %.2f s wall = %.3f CPU s per s\n", total, wall, total / wall);
    for (const auto &[name, used] : byName) std::printf("  %-16s %.3f CPU s per s\n", name.c_str(), used / wall);
    std::printf("read-ahead misses %llu, underruns %llu (since start)\n",
                static_cast<unsigned long long>(counters.read_ahead_misses),
                static_cast<unsigned long long>(counters.playback_underruns));
    aul_free();
    testing_fixtures::removeTree(dir);
    return 0;
}
