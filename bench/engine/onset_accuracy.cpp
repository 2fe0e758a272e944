// Onset accuracy on the "no sound" device: 100 events played by the engine through the program's mixer
// wiring, with a DSP on the master mix recording what is pulled. For each event: the onset error (the
// engine position at which its first sample was pulled, minus its timeline position) and the alignment
// error (where that first sample puts the event's frame 0, minus its timeline position; the file is a
// ramp, so a sample's value names its frame). Median and worst, per buffer length. Also where each
// event's frame 0 lands in the mix itself, against the timeline at the mix's own (median) latency: the
// sample-exactness of the placement, free of when the update thread happened to pull.
#include <algorithm>
#include <memory>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "program_dir.h"
#include "master_tape.h"
#include "tambrel/TambrelBinding.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr double kFramesPerMs = kRate / 1000.0;
constexpr int kEvents = 100;
constexpr int32_t kFirstMs = 500;
constexpr int32_t kSpacingMs = 207; // not a multiple of any update period: every phase is met
constexpr int32_t kLengthMs = 60;

struct Stats {
    double median;
    double worst;
    double within2Ms; // share of events within 2 ms either way
};

Stats stats(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const double worst = std::max(std::abs(values.front()), std::abs(values.back()));
    const auto close = std::count_if(values.begin(), values.end(), [](double v) { return std::abs(v) <= 2.0; });
    return Stats{values[values.size() / 2], worst, 100.0 * static_cast<double>(close) / static_cast<double>(values.size())};
}

void run(uint32_t bufferMs, uint32_t periodMs, const std::string &file) {
    aul_init(-1, kRate, 0, nullptr);
    aul_set_config(AUL_CONFIG_BUFFER_MS, bufferMs);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, periodMs);
    const aul_handle playing = aul_mixer_create(kRate, 2, AUL_MIXER_NONSTOP);
    const aul_handle master = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
    aul_mixer_add(playing, master, 0);
    aul_handle inputs[2], outputs[2];
    for (int c = 0; c < 2; ++c) {
        inputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        outputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        aul_mixer_add(outputs[c], inputs[c], 0);
        aul_mixer_add(master, outputs[c], 0);
    }
    auto recorder = std::make_unique<testing_fixtures::MasterTape>(kRate, 30, 100000);
    tambrel::player_GetTimePos();
    aul_dsp_set(master, testing_fixtures::MasterTape::record, recorder.get(), 0);
    aul_channel_play(playing, false);

    tambrel::initdata();
    tambrel::addCC(1, inputs[0]);
    tambrel::addCC(2, inputs[1]);
    for (int i = 0; i < kEvents; ++i)
        tambrel::addEvent(1 + i % 2, i, 1.0, file.c_str(), kFirstMs + i * kSpacingMs, 0, kLengthMs, 0, 0);
    const int32_t endMs = kFirstMs + kEvents * kSpacingMs + 200;
    tambrel::player_Play();
    while (tambrel::player_GetTimePos() < endMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    tambrel::player_Pause();
    tambrel::freedata();

    std::vector<double> onsets, alignments, placements;
    const uint64_t total = recorder->frames();
    uint64_t f = 0;
    for (int i = 0; i < kEvents; ++i) {
        const double timeMs = kFirstMs + i * kSpacingMs;
        // The previous event sounds on until the pass after its end frees it, and is pulled up to one
        // update period later than that: look from 40 ms before.
        while (f < total && (recorder->pulledAtMs(f) < timeMs - 40 || recorder->right(f) == 0))
            ++f;
        if (f >= total)
            break;
        const double onsetMs = recorder->pulledAtMs(f);
        const int fileFrame = recorder->left(f); // left = frame index of the ramp
        onsets.push_back(onsetMs - timeMs);
        alignments.push_back(onsetMs - fileFrame / kFramesPerMs - timeMs);
        // Where the event's frame 0 sits in the mix, against the timeline, in ms (offset removed below).
        placements.push_back((static_cast<double>(f) - fileFrame) / kFramesPerMs - timeMs);
    }

    for (int c = 0; c < 2; ++c) {
        aul_stream_free(inputs[c]);
        aul_stream_free(outputs[c]);
    }
    aul_stream_free(master);
    aul_stream_free(playing);
    aul_free();

    if (onsets.empty()) {
        std::printf("buffer %u ms, period %u ms: no event was heard\n", bufferMs, periodMs);
        return;
    }
    const Stats onset = stats(onsets);
    const Stats alignment = stats(alignments);
    // The mix runs at a fixed latency behind the timeline; each event's deviation from it is how far it
    // sits from its place relative to the others, whenever the blocks holding it were pulled.
    const double latency = stats(placements).median;
    for (double &p : placements) p -= latency;
    const Stats placement = stats(placements);
    std::printf("buffer %4u ms, period %3u ms, %zu of %d events: onset error median %.1f ms, worst %.1f ms, "
                "%.0f %% within 2 ms; "
                "alignment error median %.1f ms, worst %.1f ms; place in the mix: worst %.3f ms (%.0f frames)\n",
                bufferMs, periodMs, onsets.size(), kEvents, onset.median, onset.worst, onset.within2Ms, alignment.median,
                alignment.worst, placement.worst, placement.worst * kFramesPerMs);
}

} // namespace

int main() {
    setenv("AUL_OUTPUT", "none", 0);
    useProgramDirBesideTheBench();
    const std::string folder = testing_fixtures::makeTempDir("bench-onset");
    const std::string file = folder + "/ramp.wav";
    testing_fixtures::writeWav(file, testing_fixtures::ramp(kRate, 2, kRate)); // left i, right i + 1
    run(20, 10, file);
    run(100, 50, file);
    testing_fixtures::removeTree(folder);
    return 0;
}
