// Cost of each built-in effect on the format of the program's channel input mixers (stereo 44100 Hz)
// in 10 ms blocks, the size of one update period: ns per frame, and how many channels' worth of real
// time one core processes (x_realtime). The live-channels case runs 100 effects (echo and reverb in turn),
// each on its own channel, block by block as the update thread does, so that every effect's history
// has left the cache by its next block: CPU s per second of audio for all 100, for the loops the
// processor picks and, as the yardstick in the same run, for the baseline x86-64 loops.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <ctime>
#include <vector>

#include "audio_fixtures.h"
#include "aul.h"
#include "aul_fx_records.h"
#include "fx/effect.h"
#include "fx/loop_copies.h"

namespace {

constexpr uint32_t kRateHz = 44100;
constexpr uint32_t kBlockFrames = 441;

// CPU time of this thread: "per core", whatever else the machine is doing.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void effectCost(benchmark::State &state, uint32_t type) {
    auto effect = aul::fx::createEffect(type);
    // DirectX defaults are audible for every type but the parametric EQ (0 dB): give it a boost so
    // that no type is measured on a shortcut.
    const aul_fx_parameq boost{1000, 12, 6};
    if (type == AUL_FX_PARAMEQ) effect->setParameters(&boost);

    // One second of music-like input (a chord with some noise), cycled through block by block so
    // that the effect never works on its own output.
    testing_fixtures::Pcm source = testing_fixtures::tone(kRateHz, 2, 1.0, 220.0, 0.3);
    const testing_fixtures::Pcm fifth = testing_fixtures::tone(kRateHz, 2, 1.0, 330.0, 0.2);
    uint32_t noise = 1;
    for (size_t i = 0; i < source.samples.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        source.samples[i] = static_cast<int16_t>(source.samples[i] + fifth.samples[i] + int(noise >> 22) - 512);
    }
    const size_t blocks = source.frames() / kBlockFrames;
    std::vector<int16_t> block(kBlockFrames * 2);
    size_t next = 0;
    const double cpuStartS = threadCpuSeconds();
    for (auto _ : state) {
        std::memcpy(block.data(), source.samples.data() + next * kBlockFrames * 2, block.size() * sizeof(int16_t));
        effect->process(block.data(), kBlockFrames, 2, kRateHz);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
        next = (next + 1) % blocks;
    }
    // Plain figures rather than the library's rate counters, which print a "/s" unit on a ratio.
    const double cpuS = threadCpuSeconds() - cpuStartS;
    const double frames = static_cast<double>(state.iterations()) * kBlockFrames;
    state.counters["ns_per_frame"] = cpuS * 1e9 / frames;
    state.counters["x_realtime"] = frames / kRateHz / cpuS;
}

void liveChannelsEffects(benchmark::State &state, bool baselineOnly) {
    constexpr int kChannels = 100;
    aul::fx::useBaselineLoopsOnly(baselineOnly);
    std::vector<std::unique_ptr<aul::fx::Effect>> effects;
    for (int c = 0; c < kChannels; ++c) effects.push_back(aul::fx::createEffect(c % 2 ? AUL_FX_REVERB : AUL_FX_ECHO));
    const testing_fixtures::Pcm source = testing_fixtures::tone(kRateHz, 2, 1.0, 220.0, 0.3);
    const size_t blocks = source.frames() / kBlockFrames;
    std::vector<std::vector<int16_t>> channelBlocks(kChannels, std::vector<int16_t>(kBlockFrames * 2));
    size_t next = 0;
    const double cpuStartS = threadCpuSeconds();
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c) {
            std::memcpy(channelBlocks[c].data(), source.samples.data() + next * kBlockFrames * 2,
                        kBlockFrames * 2 * sizeof(int16_t));
            effects[c]->process(channelBlocks[c].data(), kBlockFrames, 2, kRateHz);
            benchmark::DoNotOptimize(channelBlocks[c].data());
        }
        benchmark::ClobberMemory();
        next = (next + 1) % blocks;
    }
    const double cpuS = threadCpuSeconds() - cpuStartS;
    const double audioS = static_cast<double>(state.iterations()) * kBlockFrames / kRateHz;
    state.counters["cpu_s_per_s"] = cpuS / audioS;
    state.counters["ns_per_channel_frame"] = cpuS * 1e9 / (audioS * kRateHz * kChannels);
    aul::fx::useBaselineLoopsOnly(false);
}

} // namespace

BENCHMARK_CAPTURE(liveChannelsEffects, chosen_loops, false);
BENCHMARK_CAPTURE(liveChannelsEffects, baseline_loops, true);
BENCHMARK_CAPTURE(effectCost, chorus, AUL_FX_CHORUS);
BENCHMARK_CAPTURE(effectCost, compressor, AUL_FX_COMPRESSOR);
BENCHMARK_CAPTURE(effectCost, distortion, AUL_FX_DISTORTION);
BENCHMARK_CAPTURE(effectCost, echo, AUL_FX_ECHO);
BENCHMARK_CAPTURE(effectCost, flanger, AUL_FX_FLANGER);
BENCHMARK_CAPTURE(effectCost, parameq, AUL_FX_PARAMEQ);
BENCHMARK_CAPTURE(effectCost, reverb, AUL_FX_REVERB);

BENCHMARK_MAIN();
