// Onset accuracy on the "no sound" device: 100 events played by the engine through the program's mixer
// wiring, with a DSP on the master mix recording what is pulled. For each event: the onset error (the
// engine position at which its first sample was pulled, minus its timeline position) and the alignment
// error (where that first sample puts the event's frame 0, minus its timeline position; the file is a
// ramp, so a sample's value names its frame). Median and worst, per buffer length. Also where each
// event's frame 0 lands in the mix itself, against the timeline at the mix's own (median) latency: the
// sample-exactness of the placement, free of when the update thread happened to pull. Events that never
// sound in the mix are counted: "N of 100 events heard".
// Then the starts: events at the play position when it starts moving (Play at 0 ms, Play at a mark, a
// seek while playing onto an event, Play from inside an event), each judged by the first frame that
// sounds in the mix: the frames of the event's file lost before it (0 when it sounds from the frame
// the position names), and how long after the press it began (latency, not loss).
// At the program's own settings (20 ms buffer, 10 ms period) both run several times (first argument,
// default 3); every run is printed with its underruns, and the summary sums up the runs without
// underruns against the goal (worst 1 ms, median 0.25 ms; at most 1 ms lost at a start), or says that
// none was clean and sums up all of them instead. Then once with the update thread stalled for 60 ms
// half way (an underrun), where every event after the stall must sit on the one new offset the stall
// left, the first one included; then once at 100/50.
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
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
#include "start_judge.h"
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
    double medianAbs;
    double worst;
    double within2Ms; // share of events within 2 ms either way
};

Stats stats(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const double worst = std::max(std::abs(values.front()), std::abs(values.back()));
    const auto close = std::count_if(values.begin(), values.end(), [](double v) { return std::abs(v) <= 2.0; });
    std::vector<double> abs(values.size());
    std::transform(values.begin(), values.end(), abs.begin(), [](double v) { return std::abs(v); });
    std::sort(abs.begin(), abs.end());
    return Stats{values[values.size() / 2], abs[abs.size() / 2], worst,
                 100.0 * static_cast<double>(close) / static_cast<double>(values.size())};
}

// Holds the update thread up once, when the master mix reaches a frame: the device runs dry meanwhile.
struct Staller {
    uint64_t atFrame = 0; // 0: never
    uint32_t forMs = 60;
    uint64_t seen = 0;
    bool done = false;
    std::atomic<int32_t> atMs{-1}; // the engine's position when it stalled
    static void dsp(aul_fxh, aul_handle, void *, uint32_t lengthBytes, void *user) {
        auto *self = static_cast<Staller *>(user);
        self->seen += lengthBytes / 4u;
        if (self->atFrame == 0 || self->done || self->seen < self->atFrame) return;
        self->done = true;
        self->atMs.store(tambrel::player_GetTimePos());
        std::this_thread::sleep_for(std::chrono::milliseconds(self->forMs));
    }
};

struct RunResult {
    std::vector<double> placements; // ms off the run's median offset, by event
    uint64_t underruns = 0;
    int stalledBefore = -1; // with a stall: the first event placed after it
};

// The program's mixer wiring on the "no sound" output: two channels (input mixer into output mixer)
// into the master decode mix, which the playing mixer pulls; the master mix recorded.
struct Wiring {
    aul_handle playing = 0, master = 0;
    aul_handle inputs[2] = {}, outputs[2] = {};
    std::unique_ptr<testing_fixtures::MasterTape> recorder;
    aul_counters before{};

    Wiring(uint32_t bufferMs, uint32_t periodMs) {
        aul_get_counters(&before);
        aul_init(-1, kRate, 0, nullptr);
        aul_set_config(AUL_CONFIG_BUFFER_MS, bufferMs);
        aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, periodMs);
        playing = aul_mixer_create(kRate, 2, AUL_MIXER_NONSTOP);
        master = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        aul_mixer_add(playing, master, 0);
        for (int c = 0; c < 2; ++c) {
            inputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
            outputs[c] = aul_mixer_create(kRate, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
            aul_mixer_add(outputs[c], inputs[c], 0);
            aul_mixer_add(master, outputs[c], 0);
        }
        recorder = std::make_unique<testing_fixtures::MasterTape>(kRate, 30, 100000);
        tambrel::player_GetTimePos();
        aul_dsp_set(master, testing_fixtures::MasterTape::record, recorder.get(), 0);
    }
    void play() {
        aul_channel_play(playing, false);
        tambrel::initdata();
        tambrel::addCC(1, inputs[0]);
        tambrel::addCC(2, inputs[1]);
    }
    uint64_t underruns() const {
        aul_counters after{};
        aul_get_counters(&after);
        return after.playback_underruns - before.playback_underruns;
    }
    ~Wiring() {
        for (int c = 0; c < 2; ++c) {
            aul_stream_free(inputs[c]);
            aul_stream_free(outputs[c]);
        }
        aul_stream_free(master);
        aul_stream_free(playing);
        aul_free();
    }
};

void waitForPosition(int32_t ms) {
    while (tambrel::player_GetTimePos() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

RunResult run(uint32_t bufferMs, uint32_t periodMs, const std::string &file, int32_t stallAtMs = 0) {
    Wiring wiring(bufferMs, periodMs);
    testing_fixtures::MasterTape *recorder = wiring.recorder.get();
    Staller staller;
    // The master mix's frame count runs about a buffer's length ahead of the engine's position.
    if (stallAtMs > 0) staller.atFrame = static_cast<uint64_t>(stallAtMs * kFramesPerMs);
    aul_dsp_set(wiring.master, Staller::dsp, &staller, -10);
    wiring.play();
    for (int i = 0; i < kEvents; ++i)
        tambrel::addEvent(1 + i % 2, i, 1.0, file.c_str(), kFirstMs + i * kSpacingMs, 0, kLengthMs, 0, 0);
    const int32_t endMs = kFirstMs + kEvents * kSpacingMs + 200;
    tambrel::player_Play();
    waitForPosition(endMs);
    tambrel::player_Pause();
    tambrel::freedata();

    RunResult result;
    result.underruns = wiring.underruns();
    std::vector<double> onsets, alignments, placements;
    int firstAfter = -1;
    const uint64_t total = recorder->frames();
    // Each sounding event adds its ramp (left i, right i + 1) to the mix, so right - left counts the
    // events sounding in a frame: an event begins where that count rises, however early or late its
    // blocks were pulled and whether or not the one before still sounds. The events already sounding
    // there each carry on their ramp by one frame; what is left of the sample is the new event's frame.
    const auto sounding = [&](uint64_t g) { return g < total ? recorder->right(g) - recorder->left(g) : 0; };
    const auto soundingBefore = [&](uint64_t g) { return g > 0 ? sounding(g - 1) : 0; };
    // After the first event each is looked for within 100 ms of where the first puts it (half the
    // spacing): an event that never sounds is counted missing instead of taking the next one's place.
    const auto window = static_cast<int64_t>(100 * kFramesPerMs);
    int64_t firstOffset = -1; // mix frame of the first event's start, less its timeline frame
    for (int i = 0; i < kEvents; ++i) {
        const double timeMs = kFirstMs + i * kSpacingMs;
        uint64_t f = 0, end = total;
        if (firstOffset >= 0) {
            const int64_t expected = firstOffset + static_cast<int64_t>(timeMs * kFramesPerMs);
            f = static_cast<uint64_t>(std::max<int64_t>(0, expected - window));
            end = std::min<uint64_t>(total, static_cast<uint64_t>(std::max<int64_t>(0, expected + window)));
        }
        while (f < end && sounding(f) <= soundingBefore(f))
            ++f;
        if (f >= end)
            continue;
        if (firstOffset < 0) firstOffset = static_cast<int64_t>(f) - static_cast<int64_t>(timeMs * kFramesPerMs);
        const double onsetMs = recorder->pulledAtMs(f);
        const int fileFrame = recorder->left(f) - (f > 0 ? recorder->left(f - 1) + soundingBefore(f) : 0);
        onsets.push_back(onsetMs - timeMs);
        alignments.push_back(onsetMs - fileFrame / kFramesPerMs - timeMs);
        // Where the event's frame 0 sits in the mix, against the timeline, in ms (offset removed below).
        placements.push_back((static_cast<double>(f) - fileFrame) / kFramesPerMs - timeMs);
        // Events are handed to their mixer up to 200 ms ahead: those due up to then after the stall were
        // placed before it, on the offset it then moved; those due later than that were placed after it.
        const int32_t stalledAt = staller.atMs.load();
        if (stalledAt >= 0 && result.stalledBefore < 0 && timeMs > stalledAt + 250) {
            result.stalledBefore = static_cast<int>(placements.size()) - 1;
            firstAfter = i;
        } else if (stalledAt >= 0 && result.stalledBefore < 0 && timeMs > stalledAt + 150) {
            placements.pop_back(); // placed around the stall: either offset
        }
    }

    if (onsets.empty()) {
        std::printf("buffer %u ms, period %u ms, %llu underruns: no event was heard\n", bufferMs, periodMs,
                    static_cast<unsigned long long>(result.underruns));
        return result;
    }
    const Stats onset = stats(onsets);
    const Stats alignment = stats(alignments);
    // The mix runs at a fixed latency behind the timeline; each event's deviation from it is how far it
    // sits from its place relative to the others, whenever the blocks holding it were pulled. A stall
    // moves the timeline against the mix once: the events after it are measured against their own.
    const size_t split = result.stalledBefore > 0 ? static_cast<size_t>(result.stalledBefore) : placements.size();
    const double latency = stats({placements.begin(), placements.begin() + static_cast<ptrdiff_t>(split)}).median;
    for (size_t i = 0; i < split; ++i) placements[i] -= latency;
    if (split < placements.size()) {
        const double after = stats({placements.begin() + static_cast<ptrdiff_t>(split), placements.end()}).median;
        std::printf("  the stall moved the mix against the timeline by %.3f ms\n", after - latency);
        for (size_t i = split; i < placements.size(); ++i) placements[i] -= after;
    }
    const Stats placement = stats(placements);
    std::printf("buffer %4u ms, period %3u ms, %zu of %d events heard, %llu underruns: onset error median %.1f ms, worst %.1f ms, "
                "%.0f %% within 2 ms; "
                "alignment error median %.1f ms, worst %.1f ms; place in the mix: median |error| %.3f ms, worst %.3f ms "
                "(%.0f frames)\n",
                bufferMs, periodMs, onsets.size(), kEvents, static_cast<unsigned long long>(result.underruns), onset.median,
                onset.worst, onset.within2Ms, alignment.median, alignment.worst, placement.medianAbs, placement.worst,
                placement.worst * kFramesPerMs);
    if (split < placements.size())
        std::printf("  stalled at %d ms; first event placed after it (number %d): %.3f ms off the new offset; "
                    "worst after it %.3f ms\n",
                    staller.atMs.load(), firstAfter, placements[split],
                    stats({placements.begin() + static_cast<ptrdiff_t>(split), placements.end()}).worst);
    result.placements = std::move(placements);
    return result;
}

// Events at the position where it starts moving. Each start is one of these; the events are 150 ms long
// and far apart, so the first frame that sounds after the press is the event's.
struct StartCase {
    const char *what;
    int32_t eventMs;   // where the event lies on the timeline
    int32_t fromMs;    // where the position starts moving
    bool whilePlaying; // a seek while playing rather than Play from a stopped position
};
constexpr StartCase kStarts[] = {
    {"Play at 0 ms", 0, 0, false},
    {"Play at a mark (5000 ms)", 5000, 5000, false},
    {"seek while playing (8000 ms)", 8000, 8000, true},
    {"jump to a mark while playing (11000 ms)", 11000, 11000, true},
    {"Play inside an event (14100 ms, event at 14000)", 14000, 14100, false},
};
constexpr int32_t kStartLengthMs = 150;

struct StartResult {
    std::vector<std::optional<double>> lostMs; // by case; none: not heard
    uint64_t underruns = 0;
};

StartResult runStarts(uint32_t bufferMs, uint32_t periodMs, const std::string &file) {
    Wiring wiring(bufferMs, periodMs);
    const testing_fixtures::MasterTape &tape = *wiring.recorder;
    wiring.play();
    int id = 0;
    for (const StartCase &c : kStarts)
        tambrel::addEvent(1 + id % 2, id, 1.0, file.c_str(), c.eventMs, 0, kStartLengthMs, 0, 0), ++id;
    std::vector<uint64_t> pressedAt;
    for (const StartCase &c : kStarts) {
        if (!c.whilePlaying) {
            tambrel::player_Pause();
            tambrel::player_SetTimePos(c.fromMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        pressedAt.push_back(tape.frames());
        if (c.whilePlaying) tambrel::player_SetTimePos(c.fromMs);
        else tambrel::player_Play();
        waitForPosition(c.fromMs + 600);
    }
    tambrel::player_Pause();
    tambrel::freedata();

    StartResult result;
    result.underruns = wiring.underruns();
    std::printf("buffer %4u ms, period %3u ms, %llu underruns, starts:\n", bufferMs, periodMs,
                static_cast<unsigned long long>(result.underruns));
    for (size_t k = 0; k < std::size(kStarts); ++k)
        result.lostMs.push_back(judgeStart(tape, kRate, kStarts[k].what, pressedAt[k], kStarts[k].eventMs, kStarts[k].fromMs));
    return result;
}

} // namespace

int main(int argc, char **argv) {
    setenv("AUL_OUTPUT", "none", 0);
    useProgramDirBesideTheBench();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string folder = testing_fixtures::makeTempDir("bench-onset");
    const std::string file = folder + "/ramp.wav";
    testing_fixtures::writeWav(file, testing_fixtures::ramp(kRate, 2, kRate)); // left i, right i + 1
    std::vector<double> clean, all;
    int cleanRuns = 0;
    std::vector<uint64_t> underruns;
    for (int r = 0; r < runs; ++r) {
        RunResult result = run(20, 10, file);
        underruns.push_back(result.underruns);
        all.insert(all.end(), result.placements.begin(), result.placements.end());
        if (result.underruns != 0 || result.placements.empty()) continue;
        ++cleanRuns;
        clean.insert(clean.end(), result.placements.begin(), result.placements.end());
    }
    std::printf("20/10, underruns by run:");
    for (uint64_t u : underruns) std::printf(" %llu", static_cast<unsigned long long>(u));
    std::printf("\n");
    if (!clean.empty()) {
        const Stats sum = stats(clean);
        std::printf("20/10, %d of %d runs without underruns, %zu events: place in the mix median |error| %.3f ms "
                    "(goal <= 0.25), worst %.3f ms (goal <= 1)\n",
                    cleanRuns, runs, clean.size(), sum.medianAbs, sum.worst);
    } else if (!all.empty()) {
        const Stats sum = stats(all);
        std::printf("20/10, none of %d runs without underruns; all runs, %zu events: place in the mix median |error| "
                    "%.3f ms, worst %.3f ms (not judged against the goal)\n",
                    runs, all.size(), sum.medianAbs, sum.worst);
    } else {
        std::printf("20/10, none of %d runs heard an event\n", runs);
    }

    // Starts: the worst loss of each run, judged like the placement, on the runs without underruns.
    double worstCleanLoss = 0.0;
    int cleanStartRuns = 0, unheard = 0;
    for (int r = 0; r < runs; ++r) {
        const StartResult result = runStarts(20, 10, file);
        double worst = 0.0;
        for (const std::optional<double> &lost : result.lostMs) {
            if (!lost) ++unheard;
            worst = std::max(worst, lost ? std::abs(*lost) : 1e9);
        }
        if (result.underruns == 0) {
            ++cleanStartRuns;
            worstCleanLoss = std::max(worstCleanLoss, worst);
        }
    }
    if (cleanStartRuns > 0)
        std::printf("20/10 starts, %d of %d runs without underruns: worst loss at a start %.2f ms (goal <= 1)%s\n",
                    cleanStartRuns, runs, worstCleanLoss, unheard ? "; some starts were not heard" : "");
    else
        std::printf("20/10 starts: none of %d runs without underruns (see each run above)\n", runs);

    std::printf("with a 60 ms stall of the update thread at 10.5 s:\n");
    run(20, 10, file, kFirstMs + 50 * kSpacingMs);
    run(100, 50, file);
    runStarts(100, 50, file);
    testing_fixtures::removeTree(folder);
    return 0;
}
