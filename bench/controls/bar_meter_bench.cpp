// Forty channel-strip level meters (237 x 21, 4-pixel spacing, 0..40) in one window, as the main
// window shows them, driven at the strips' 40 ms meter rate. Measures one frame: every meter given a
// new level and the window repainted (posted paints processed, on the offscreen platform). Three
// level series: every meter jumping to a random level each frame (the worst case), levels drifting
// by a bar or two (music), and unchanged levels (silence). Prints the median wall and CPU time of a
// frame over several runs and the share of one core that the 40 ms rate costs; the goal is under 2 %.
#include "meter/VUMeter_UserCtrl.h"

#include <QApplication>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kMeters = 40;
constexpr int kFrames = 500;
constexpr int kRuns = 5;
constexpr double kFramePeriodMs = 40.0;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Frame {
    double wallMs;
    double cpuMs;
};

// One run of kFrames frames; `next` gives meter i's level in frame f.
template <class Levels>
Frame run(std::vector<VUMeter_UserCtrl *> &meters, Levels next)
{
    QApplication::processEvents();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMs();
    for (int f = 0; f < kFrames; ++f) {
        for (int i = 0; i < kMeters; ++i)
            meters[i]->setValue(next(f, i));
        QApplication::processEvents(); // the window repaints what changed
    }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    return {wall / kFrames, (threadCpuMs() - cpuStart) / kFrames};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QWidget window;
    auto *grid = new QGridLayout(&window);
    std::vector<VUMeter_UserCtrl *> meters;
    for (int i = 0; i < kMeters; ++i) {
        auto *meter = new VUMeter_UserCtrl(&window);
        meter->setBarWidth(4);
        meter->setBarShapeWidth(3);
        meter->setMaxValue(40);
        meter->setColor2(0x80FF);
        meter->setShowEmptyBars(true);
        meter->setEmptyBarColor(0xE5E0E0);
        meter->setBackColor(0xC0C0C0);
        meter->setBorderColor(0x404040);
        meter->setFixedSize(237, 21);
        grid->addWidget(meter, i % 20, i / 20);
        meters.push_back(meter);
    }
    window.show();
    QApplication::processEvents();

    std::mt19937 random(7);
    std::vector<int> jumps(static_cast<size_t>(kFrames * kMeters));
    for (int &level : jumps)
        level = static_cast<int>(random() % 41);
    std::vector<int> drift(jumps.size());
    for (int i = 0; i < kMeters; ++i) {
        int level = 20;
        for (int f = 0; f < kFrames; ++f) {
            level = std::clamp(level + static_cast<int>(random() % 5) - 2, 0, 40);
            drift[static_cast<size_t>(f * kMeters + i)] = level;
        }
    }

    struct Series {
        const char *name;
        std::function<int(int, int)> level;
    };
    const Series series[] = {
        {"random jumps", [&](int f, int i) { return jumps[static_cast<size_t>(f * kMeters + i)]; }},
        {"drifting levels", [&](int f, int i) { return drift[static_cast<size_t>(f * kMeters + i)]; }},
        {"unchanged levels", [](int, int) { return 17; }},
    };
    std::printf("%d bar meters 237 x 21, %d frames per run, median of %d runs\n", kMeters, kFrames, kRuns);
    for (const Series &s : series) {
        std::vector<double> wall, cpu;
        for (int r = 0; r < kRuns; ++r) {
            const Frame frame = run(meters, s.level);
            wall.push_back(frame.wallMs);
            cpu.push_back(frame.cpuMs);
        }
        const double cpuMs = median(cpu);
        std::printf("%-17s one frame: %.3f ms wall, %.3f ms CPU; at one frame per %.0f ms: %.2f %% of one core\n", s.name,
                    median(wall), cpuMs, kFramePeriodMs, 100.0 * cpuMs / kFramePeriodMs);
    }
    return 0;
}
