// The program's mixing graph, pulled offline on one thread: 64 stereo 44.1 kHz sources, each through
// an input mixer and an output mixer (channel volume 0.8, the engine's level meter DSP as on the strips) into the
// master decode mixer, which is pulled with aul_channel_get_data the way the export pulls it (and once
// more without the meters, a cost of the callback rather than of the graph). Prints
// how many times faster than real time the graph runs, for user-stream sources and for WAV file
// streams (read from the page cache; their read-ahead thread is counted in the process CPU figure).
// The yardstick, the plainest sum of the same sources with clipping, is timed in the same run before
// each block length, and each figure is also given as a share of its speed. A timed main, not a test:
// it prints figures and asserts nothing.
//
// What the share is, and why. With in-memory sources the graph runs at about a sixth of the plain
// sum's speed at 441-frame blocks (about a third without the meters) and about a third at 4410 (half
// without them). The plain sum adds each source into one float buffer once; the graph takes every
// channel through three mixer stages (its input mixer, its output mixer, and its place in the master),
// and each stage, whatever the block's length, takes its source's processing lock (an atomic exchange
// each way), renders the source's volume and pan for the block, notes the mixer's clock and hands the
// block on. The input and output mixers, with one source each at unity gain, pass their block on
// untouched, so the arithmetic is one gained sum at the master, about the plain sum's; the rest is the
// stages' bookkeeping (some 190 locks and 130 clock notes a block here), the user streams copying their
// loops into blocks (the plain sum reads them in place), and the meters' callback, which scans every
// output mixer's block for its peaks. At 441 frames that bookkeeping recurs every 10 ms of sound and
// outweighs the sums; at 4410 it is spread ten times thinner. WAV sources run at a fifteenth of the
// plain sum at 441 frames and an eighth at 4410: an offline pull overtakes the read-ahead, so the
// pulling thread reads the files itself (read calls from the page cache, and the ring's copy).
// A profile (perf record, user streams, 441 frames) once showed a clock reading per mixer and block,
// a sixth of the graph's time, which is not the work: one reading per pull now serves every mixer in
// it (from about a seventh of the plain sum to the sixth above; a fifth to a third without the meters).
// What it shows now is the work and the stages' bookkeeping: the locks are what let the program change
// the graph while it plays, and the clock notes are what places events in time.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"
#include "program_dir.h"
#include "tambrel/TambrelBinding.h"

namespace {

int g_peak = 0; // keeps the reference's result alive

namespace tf = testing_fixtures;

constexpr uint32_t kRate = 44100;
constexpr int kChannels = 64;
constexpr double kSeconds = 60.0;

// An in-memory source: 100 ms of a sine (a whole number of cycles) played in a loop, so that the
// figures measure the graph rather than the generation of its input.
struct Loop {
    std::vector<int16_t> frames; // stereo
    size_t pos = 0;
};

uint32_t loopProc(aul_handle, void *buffer, uint32_t length, void *user) {
    auto *loop = static_cast<Loop *>(user);
    auto *out = static_cast<int16_t *>(buffer);
    const size_t total = loop->frames.size() / 2;
    for (uint32_t done = 0; done < length / 4;) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(length / 4 - done, total - loop->pos));
        std::copy_n(loop->frames.data() + 2 * loop->pos, 2 * n, out + 2 * done);
        done += n;
        loop->pos = (loop->pos + n) % total;
    }
    return length;
}

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// `yardstick`: the plain sum's figure for this block length (0: not measured).
__attribute__((noinline)) void run(const char *label, bool files, const std::string &dir, uint32_t blockFrames,
                                   double yardstick, bool meters = true) {
    std::vector<Loop> loops(kChannels);
    const aul_handle master = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    for (int c = 0; c < kChannels; ++c) {
        aul_handle source;
        if (files) {
            source = aul_stream_open_file((dir + "/source" + std::to_string(c % 8) + ".wav").c_str(),
                                          AUL_STREAM_DECODE | AUL_STREAM_PRESCAN);
        } else {
            loops[c].frames = tf::tone(kRate, 2, 0.1, 110.0 + 10.0 * c, 0.1).samples;
            source = aul_stream_create(kRate, 2, AUL_STREAM_DECODE, loopProc, &loops[c]);
        }
        const aul_handle in = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        const aul_handle out = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        aul_attr_set(out, AUL_ATTR_VOL, 0.8f);
        if (meters) aul_dsp_set(out, tambrel::get_GetLevelDSP_memaddress(), nullptr, 0);
        if (!source || !aul_mixer_add(in, source, 0) || !aul_mixer_add(out, in, 0) || !aul_mixer_add(master, out, 0)) {
            std::printf("%s: graph could not be built (error %d)\n", label, aul_get_last_error());
            return;
        }
    }
    std::vector<int16_t> buffer(static_cast<size_t>(blockFrames) * 2);
    const auto blocks = static_cast<uint64_t>(kSeconds * kRate / blockFrames);
    const double thread0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto wall0 = std::chrono::steady_clock::now();
    for (uint64_t b = 0; b < blocks; ++b) aul_channel_get_data(master, buffer.data(), blockFrames * 4);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double thread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
    const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
    const double audio = static_cast<double>(blocks * blockFrames) / kRate;
    std::printf("%-28s block %5u frames: %7.1f x real time (pulling thread CPU), %7.1f x (process CPU), %7.1f x (wall)",
                label, blockFrames, audio / thread, audio / process, audio / wall);
    if (yardstick > 0) std::printf("; %.2f of the plain sum's speed", audio / thread / yardstick);
    std::printf("\n");
}

// The yardstick's two loops, built like the graph's own kernels (vectorised, and an AVX2 copy picked
// at run time where the processor has it), so that the comparison is between sums, not between builds.
#define PLAIN_SUM_LOOPS(suffix, attr)                                                                      \
    attr void addInto##suffix(float *dst, const int16_t *src, size_t n) {                                 \
        for (size_t i = 0; i < n; ++i) dst[i] += static_cast<float>(src[i]);                               \
    }                                                                                                      \
    attr void clipInto##suffix(int16_t *dst, const float *src, size_t n) {                                 \
        for (size_t i = 0; i < n; ++i) dst[i] = static_cast<int16_t>(std::clamp(src[i], -32768.0f, 32767.0f)); \
    }
PLAIN_SUM_LOOPS(Baseline, )
PLAIN_SUM_LOOPS(Avx2, __attribute__((target("avx2"))))
#undef PLAIN_SUM_LOOPS

// The yardstick: the plainest sum of the same 64 looped sources, block by block on one thread: each
// source's samples added in place from its loop into a float sum, then clipped and converted to int16
// (no copy out of the loop, no gain, no rounding call per sample). The graph's figures are given as a
// share of this one's, for the same block length.
__attribute__((noinline)) double runPlainSum(uint32_t blockFrames) {
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    const auto addInto = avx2 ? addIntoAvx2 : addIntoBaseline;
    const auto clipInto = avx2 ? clipIntoAvx2 : clipIntoBaseline;
    std::vector<Loop> loops(kChannels);
    for (int c = 0; c < kChannels; ++c) loops[c].frames = tf::tone(kRate, 2, 0.1, 110.0 + 10.0 * c, 0.1).samples;
    std::vector<float> sum(static_cast<size_t>(blockFrames) * 2);
    std::vector<int16_t> out(sum.size());
    const auto blocks = static_cast<uint64_t>(kSeconds * kRate / blockFrames);
    const double thread0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (uint64_t b = 0; b < blocks; ++b) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (auto &loop : loops) {
            const size_t total = loop.frames.size() / 2;
            for (size_t done = 0; done < blockFrames;) {
                const size_t n = std::min<size_t>(blockFrames - done, total - loop.pos);
                addInto(sum.data() + 2 * done, loop.frames.data() + 2 * loop.pos, 2 * n);
                done += n;
                loop.pos = (loop.pos + n) % total;
            }
        }
        clipInto(out.data(), sum.data(), out.size());
        g_peak = std::max(g_peak, static_cast<int>(out[b % out.size()]));
    }
    const double thread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
    const double audio = static_cast<double>(blocks * blockFrames) / kRate;
    std::printf("%-28s block %5u frames: %7.1f x real time (thread CPU)\n", "plain sum (yardstick)", blockFrames,
                audio / thread);
    return audio / thread;
}

} // namespace

// Arguments, for profiling one case alone: "sum", "users" or "wav" picks the case (all by default; the
// yardstick always runs), a number the block length (441 and 4410 by default).
int main(int argc, char **argv) {
    std::string only;
    std::vector<uint32_t> blocks{441u, 4410u};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "sum" || arg == "users" || arg == "wav") only = arg;
        else if (const long n = std::strtol(arg.c_str(), nullptr, 10); n > 0 && n <= 8192) blocks = {static_cast<uint32_t>(n)};
        else {
            std::printf("usage: %s [sum|users|wav] [block frames]\n", argv[0]);
            return 2;
        }
    }
    const auto wanted = [&](const char *name) { return only.empty() || only == name; };
    setenv("AUL_OUTPUT", "none", 1);
    useProgramDirBesideTheBench();
    if (!aul_init(0, kRate, 0, nullptr)) {
        std::printf("init failed: %d\n", aul_get_last_error());
        return 1;
    }
    const std::string dir = tf::makeTempDir("mix-graph-bench");
    // Eight different 70 s files, each opened by eight channels, so that the pull never runs dry.
    for (int i = 0; i < 8 && wanted("wav"); ++i)
        tf::writeWav(dir + "/source" + std::to_string(i) + ".wav", tf::tone(kRate, 2, kSeconds + 10, 200.0 + 50 * i, 0.1));
    std::printf("%d channels, source -> input mixer -> output mixer -> master decode mixer, %.0f s pulled\n",
                kChannels, kSeconds);
    for (uint32_t block : blocks) {
        const double sum = runPlainSum(block);
        if (wanted("users")) run("in-memory user streams", false, dir, block, sum);
        if (wanted("users")) run("  the same, no meter DSPs", false, dir, block, sum, false);
        if (wanted("wav")) run("WAV file-stream sources", true, dir, block, sum);
        if (wanted("wav")) run("  the same, no meter DSPs", true, dir, block, sum, false);
    }
    std::printf("A share well below 1 is expected: every channel passes three mixer stages, each with a lock, gains\n"
                "and a clock note per block, where the plain sum adds once; at short blocks that bookkeeping\n"
                "weighs most (the note at the top of mix_graph_bench.cpp has the figures and the reasons).\n");
    aul_free();
    tf::removeTree(dir);
    return 0;
}
