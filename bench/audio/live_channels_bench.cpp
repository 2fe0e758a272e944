// Live channels on the "no sound" output, as a large project plays them: each channel is a playing
// mixer with one WAV file stream in it and one effect (echo on even channels, reverb on odd ones).
// Arguments: channels (default 100), buffer ms (default 20), update period ms (default 10): the
// program's own settings, not the layer's default buffer. Goals: 100 channels <= 0.10 CPU s per s,
// 10 channels <= 0.03.
// Prints the CPU seconds the layer's threads (every thread but this one, which only sleeps) use per
// second of wall-clock time, both measured over the same stretch, and each thread's share.
// A timed main, not a test: it prints figures and asserts nothing.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"

namespace {

namespace tf = testing_fixtures;

constexpr uint32_t kRate = 44100;
constexpr double kSeconds = 10.0;

struct ThreadCpu {
    std::string name;
    double seconds = 0;
};

// CPU time of every thread of the process but the calling one, from /proc.
std::map<int, ThreadCpu> otherThreadsCpu() {
    std::map<int, ThreadCpu> result;
    const int self = static_cast<int>(gettid());
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    DIR *dir = opendir("/proc/self/task");
    if (!dir) return result;
    while (dirent *e = readdir(dir)) {
        const int tid = std::atoi(e->d_name);
        if (tid <= 0 || tid == self) continue;
        std::ifstream stat("/proc/self/task/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        double seconds = static_cast<double>(utime + stime) / tick;
        // The scheduler's own count in ns where the kernel keeps it: utime and stime come in 10 ms
        // steps, coarse against a thread that runs well under a millisecond a wake.
        std::ifstream schedstat("/proc/self/task/" + std::string(e->d_name) + "/schedstat");
        unsigned long long runNs = 0;
        if (schedstat >> runNs) seconds = static_cast<double>(runNs) * 1e-9;
        result[tid] = {line.substr(open + 1, close - open - 1), seconds};
    }
    closedir(dir);
    return result;
}

} // namespace

int main(int argc, char **argv) {
    const int kChannels = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const uint32_t bufferMs = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 20;
    const uint32_t periodMs = argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : 10;
    setenv("AUL_OUTPUT", "none", 1);
    if (!aul_init(-1, kRate, 0, nullptr)) {
        std::printf("init failed: %d\n", aul_get_last_error());
        return 1;
    }
    // Before the channels are made: a buffer length reaches only channels created afterwards.
    aul_set_config(AUL_CONFIG_BUFFER_MS, bufferMs);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, periodMs);
    const std::string dir = tf::makeTempDir("live-channels-bench");
    for (int i = 0; i < 10; ++i)
        tf::writeWav(dir + "/source" + std::to_string(i) + ".wav", tf::tone(kRate, 2, kSeconds + 10, 200.0 + 40 * i, 0.05));
    for (int c = 0; c < kChannels; ++c) {
        const aul_handle mixer = aul_mixer_create(kRate, 2, AUL_MIXER_NONSTOP);
        const aul_handle source =
            aul_stream_open_file((dir + "/source" + std::to_string(c % 10) + ".wav").c_str(), AUL_STREAM_DECODE);
        if (!mixer || !source || !aul_mixer_add(mixer, source, 0) ||
            !aul_fx_set(mixer, c % 2 ? AUL_FX_REVERB : AUL_FX_ECHO, 0) || !aul_channel_play(mixer, false)) {
            std::printf("channel %d could not be set up (error %d)\n", c, aul_get_last_error());
            return 1;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past the first fills
    const auto before = otherThreadsCpu();
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const auto after = otherThreadsCpu();
    double total = 0;
    std::map<std::string, double> byName;
    for (const auto &[tid, cpu] : after) {
        const auto it = before.find(tid);
        const double used = cpu.seconds - (it == before.end() ? 0.0 : it->second.seconds);
        total += used;
        byName[cpu.name] += used;
    }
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
    tf::removeTree(dir);
    return 0;
}
