// Soak of the live channels at the program's own settings: 100 playing channels (a WAV file stream
// and an echo or a reverb each, as in live_channels_bench) on the "no sound" output with a 20 ms
// buffer and a 10 ms update period, for ten minutes. Every 10 s it prints the underruns and read-ahead
// misses of that stretch, the resident memory (VmRSS) and the CPU each named thread used per second;
// at the end the totals and the spread of the resident memory. The layer counts underruns per channel:
// one device block that finds every buffer dry counts once for each of the channels. Goal on an otherwise idle machine
// (load below 1): no underruns, flat memory.
// Beside the layer a probe thread with the same scheduling as the layer's real-time threads wakes on
// every 10 ms of the monotonic clock and notes how late it woke; each line gives the stretch's worst.
// The layer's buffers run dry only when its device thread wakes about a period late, so a dry stretch
// with a probe as late is the machine's doing (a virtual machine's processor held by its host, say).
//
// Usage: bench_soak_bench [seconds (default 600)] [channels (default 100)] [buffer ms (default 20)]
//                         [update period ms (default 10)]
// The source files last the whole soak (ten distinct tones, shared by the channels). Run it pinned,
// e.g. taskset -c 4-7. A timed main, not a test: it prints figures and asserts nothing.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "audio_fixtures.h"
#include "aul.h"
#include "live_channels.h"

namespace {

using SoakClock = std::chrono::steady_clock;
constexpr double kReportSeconds = 10.0;

// Resident memory in kB from /proc/self/status; 0 when it cannot be read.
long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Wakes every 10 ms with the layer's real-time scheduling where the system allows it (the lowest
// SCHED_FIFO priority) and keeps the worst lateness since it was last asked.
class WakeProbe {
public:
    WakeProbe() : thread_([this] { run(); }) {}
    ~WakeProbe() {
        stop_.store(true);
        thread_.join();
    }
    double takeWorstMs() { return static_cast<double>(worstNs_.exchange(0)) * 1e-6; }

private:
    void run() {
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        pthread_setname_np(pthread_self(), "probe");
        auto next = SoakClock::now();
        while (!stop_.load()) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
            const int64_t late = std::chrono::duration_cast<std::chrono::nanoseconds>(SoakClock::now() - next).count();
            int64_t worst = worstNs_.load();
            while (late > worst && !worstNs_.compare_exchange_weak(worst, late)) {
            }
            if (late > 1000000000) next = SoakClock::now(); // after a suspend: no burst of catch-up wakes
        }
    }
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> worstNs_{0};
    std::thread thread_;
};

} // namespace

int main(int argc, char **argv) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 600.0;
    const int channels = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const uint32_t bufferMs = argc > 3 ? static_cast<uint32_t>(std::atoi(argv[3])) : 20;
    const uint32_t periodMs = argc > 4 ? static_cast<uint32_t>(std::atoi(argv[4])) : 10;
    if (!live_channels::initNoSound(bufferMs, periodMs)) return 1;
    const std::string dir = testing_fixtures::makeTempDir("soak-bench");
    // Ten seconds over the soak: the streams must not end while it runs.
    if (dir.empty() || !live_channels::startChannels(dir, channels, seconds + 10)) {
        testing_fixtures::removeTree(dir);
        aul_free();
        return 1;
    }
    std::printf("soak: %d playing channels (WAV source + echo or reverb each), no-sound output, buffer %u ms, "
                "period %u ms, %.0f s; load average at start %s\n",
                channels, bufferMs, periodMs, seconds, loadAverage().c_str());
    std::fflush(stdout);

    WakeProbe probe;
    double probeWorstMs = 0;
    aul_counters startCounters{}, last{};
    aul_get_counters(&startCounters);
    last = startCounters;
    const auto startCpu = live_channels::threadsCpu(true);
    auto lastCpu = startCpu;
    const auto start = SoakClock::now();
    auto lastTime = start;
    long rssMin = residentKb(), rssMax = rssMin;
    const long rssStart = rssMin;
    for (int report = 1;; ++report) {
        const double due = std::min(seconds, report * kReportSeconds);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<SoakClock::duration>(std::chrono::duration<double>(due)));
        const auto now = SoakClock::now();
        const double stretch = std::chrono::duration<double>(now - lastTime).count();
        aul_counters counters{};
        aul_get_counters(&counters);
        const auto cpu = live_channels::threadsCpu(true);
        const long rss = residentKb();
        rssMin = std::min(rssMin, rss);
        rssMax = std::max(rssMax, rss);
        std::printf("%6.0f s  underruns %llu  read-ahead misses %llu  VmRSS %ld kB  CPU s/s:",
                    std::chrono::duration<double>(now - start).count(),
                    static_cast<unsigned long long>(counters.playback_underruns - last.playback_underruns),
                    static_cast<unsigned long long>(counters.read_ahead_misses - last.read_ahead_misses), rss);
        double total = 0;
        for (const auto &[name, used] : live_channels::cpuByName(lastCpu, cpu)) {
            if (name == "probe") continue;
            total += used;
            std::printf(" %s %.3f", name.c_str(), used / stretch);
        }
        const double lateMs = probe.takeWorstMs();
        probeWorstMs = std::max(probeWorstMs, lateMs);
        std::printf(" | all %.3f | probe worst late %.2f ms\n", total / stretch, lateMs);
        std::fflush(stdout);
        last = counters;
        lastCpu = cpu;
        lastTime = now;
        if (due >= seconds) break;
    }
    const double wall = std::chrono::duration<double>(SoakClock::now() - start).count();
    std::printf("total over %.0f s: underruns %llu (%.3f per s), read-ahead misses %llu; VmRSS at start %ld kB, "
                "%ld-%ld kB over the soak; load average at end %s\n",
                wall, static_cast<unsigned long long>(last.playback_underruns - startCounters.playback_underruns),
                static_cast<double>(last.playback_underruns - startCounters.playback_underruns) / wall,
                static_cast<unsigned long long>(last.read_ahead_misses - startCounters.read_ahead_misses), rssStart,
                rssMin, rssMax, loadAverage().c_str());
    std::printf("CPU s per s by thread over the soak:");
    for (const auto &[name, used] : live_channels::cpuByName(startCpu, lastCpu))
        if (name != "probe") std::printf(" %s %.3f", name.c_str(), used / wall);
    std::printf("; probe's worst lateness %.2f ms\n", probeWorstMs);
    aul_free();
    testing_fixtures::removeTree(dir);
    return 0;
}
