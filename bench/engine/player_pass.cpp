// Time of one playing pass of the player thread with 10,000 events in the list, most of them far from
// the position: the pass scans the whole list under the engine's lock every 5 ms, so its cost is what
// the host's calls may wait for. Passes are stepped one at a time and timed on the player thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "audio_fixtures.h"
#include "program_dir.h"
#include "tambrel/EngineSeams.h"
#include "tambrel/TambrelBinding.h"
#include "tambrel/testing/SteppedPlayerClock.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kNearEvents = 20; // sounding, with fades, on two channels

void BM_PlayingPass(benchmark::State &state) {
    const std::string folder = testing_fixtures::makeTempDir("bench-pass");
    const std::string file = folder + "/tone.wav";
    testing_fixtures::writeWav(file, testing_fixtures::tone(44100, 2, 2.0, 440.0));
    aul_init(-1, 44100, 0, nullptr);
    const aul_handle mixers[2] = {aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP),
                                  aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP)};

    tambrel::SteppedPlayerClock clock;
    const tambrel::TestingSeams *seams = tambrel::testingSeams();
    seams->setPlayerClock(&clock);
    tambrel::initdata();
    clock.waitUntilParked();
    tambrel::addCC(1, mixers[0]);
    tambrel::addCC(2, mixers[1]);
    for (int id = 0; id < kEvents; ++id) {
        const bool near = id % (kEvents / kNearEvents) == 0;
        const int32_t timePosMs = near ? id / 10 : 1000000 + id * 100;
        tambrel::addEvent(1 + id % 2, id, near ? 0.8 : 1.0, file.c_str(), timePosMs, 0, near ? 60000 : 1500,
                          near ? 500 : 0, near ? 50000 : 0);
    }
    tambrel::player_Play();
    clock.runPasses(kNearEvents + 2); // every near event has started

    for (auto _ : state) {
        clock.advanceMs(5);
        clock.runPass();
        state.SetIterationTime(std::chrono::duration<double>(clock.lastPassDuration()).count());
    }
    state.counters["events"] = kEvents;

    clock.runFree();
    tambrel::freedata();
    seams->setPlayerClock(nullptr);
    aul_stream_free(mixers[0]);
    aul_stream_free(mixers[1]);
    aul_free();
    testing_fixtures::removeTree(folder);
}

} // namespace

BENCHMARK(BM_PlayingPass)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char **argv) {
    setenv("AUL_OUTPUT", "none", 0);
    useProgramDirBesideTheBench();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
