// Shared by the live-channels benchmarks: the layer on the "no sound" output at a given buffer and
// update period, channels that play as a large project's do (a playing mixer each, holding one WAV
// file stream, echo on even channels and reverb on odd ones), and the CPU time of the process's
// threads read from /proc.
#ifndef CORVANTA_BENCH_LIVE_CHANNELS_H
#define CORVANTA_BENCH_LIVE_CHANNELS_H

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "audio_fixtures.h"
#include "aul.h"

namespace live_channels {

constexpr uint32_t kRate = 44100;
constexpr int kSourceFiles = 10;

// The layer on "no sound" with the buffer and update period given. The buffer is set before any
// channel is made: it reaches only channels created afterwards.
inline bool initNoSound(uint32_t bufferMs, uint32_t periodMs) {
    setenv("AUL_OUTPUT", "none", 1);
    if (!aul_init(-1, kRate, 0, nullptr)) {
        std::printf("init failed: %d\n", aul_get_last_error());
        return false;
    }
    aul_set_config(AUL_CONFIG_BUFFER_MS, bufferMs);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, periodMs);
    return true;
}

// Writes kSourceFiles stereo tones of `seconds` into `dir` and starts `channels` playing mixers over
// them. False (with a line printed) when any of it fails.
inline bool startChannels(const std::string &dir, int channels, double seconds) {
    namespace tf = testing_fixtures;
    for (int i = 0; i < kSourceFiles; ++i)
        if (!tf::writeWav(dir + "/source" + std::to_string(i) + ".wav", tf::tone(kRate, 2, seconds, 200.0 + 40 * i, 0.05))) {
            std::printf("could not write the source files into %s\n", dir.c_str());
            return false;
        }
    for (int c = 0; c < channels; ++c) {
        const aul_handle mixer = aul_mixer_create(kRate, 2, AUL_MIXER_NONSTOP);
        const aul_handle source = aul_stream_open_file(
            (dir + "/source" + std::to_string(c % kSourceFiles) + ".wav").c_str(), AUL_STREAM_DECODE);
        if (!mixer || !source || !aul_mixer_add(mixer, source, 0) ||
            !aul_fx_set(mixer, c % 2 ? AUL_FX_REVERB : AUL_FX_ECHO, 0) || !aul_channel_play(mixer, false)) {
            std::printf("channel %d could not be set up (error %d)\n", c, aul_get_last_error());
            return false;
        }
    }
    return true;
}

struct ThreadCpu {
    std::string name;
    double seconds = 0;
};

// CPU time of every thread of this process by thread id, from /proc/self/task/*; the
// calling thread is left out when `withCaller` is false.
inline std::map<int, ThreadCpu> threadsCpu(bool withCaller) {
    std::map<int, ThreadCpu> result;
    const int self = static_cast<int>(gettid());
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    DIR *dir = opendir("/proc/self/task");
    if (!dir) return result;
    while (dirent *e = readdir(dir)) {
        const int tid = std::atoi(e->d_name);
        if (tid <= 0 || (tid == self && !withCaller)) continue;
        std::ifstream stat("/proc/self/task/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The name may hold spaces and parentheses: it runs from the first '(' to the last ')'.
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) continue;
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

// CPU seconds each thread name used between two readings (threads that came or went count for what
// they used within the stretch as far as it shows).
inline std::map<std::string, double> cpuByName(const std::map<int, ThreadCpu> &before,
                                               const std::map<int, ThreadCpu> &after) {
    std::map<std::string, double> byName;
    for (const auto &[tid, cpu] : after) {
        const auto it = before.find(tid);
        byName[cpu.name] += cpu.seconds - (it == before.end() ? 0.0 : it->second.seconds);
    }
    return byName;
}

} // namespace live_channels

#endif
