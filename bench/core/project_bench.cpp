// Opening and saving a project of 1,000, 10,000 and 50,000 events spread over 16 channels (8 music, 8
// voice), through the project object as the program does it: a fresh object initialised and loaded
// from the file (every event file exists, so no missing-file dialogue), and a save of the opened
// project under its own path. Each load is followed by the yardstick, one plain QXmlStreamReader pass
// over the same file (each token read once, nothing else), so both see the same machine load; the goal
// is a load of at most 2x that pass at every size. Prints median and least-most of the runs, the growth
// from size to size (linear: at most 12x for 10x the events), and the peak memory a 10,000-event load
// adds to the process (resident set, measured in a fresh process), the goal being at most 40 MB.
// Beside the wall-clock figures it gives the same ratio in processor time (this process's, load against
// pass), which a machine shared with other work does not distort.
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include "aul.h"
#include "folder_table.h"
#include "project_file_maker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace project_file_maker;

constexpr int kRuns = 5;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Several runs of one measurement: median, least and most.
struct Runs {
    std::vector<double> ms;
    double median() const { return ::median(ms); }
    double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

struct Figures {
    Runs load;
    Runs save;
    Runs streamPass;
    // Each run's load over the pass right after it.
    Runs ratio;
    // The same in processor time.
    Runs loadCpu;
    Runs streamPassCpu;
    Runs ratioCpu;
    double peakAddedMB = 0;
};

// The peak memory one load adds, in MB: measured in a fresh process (this program again, asked to load
// the file once), since in this one the earlier loads have already grown the heap to their peak.
double peakOfLoadInChild(const QString &path)
{
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return -1;
    exe[length] = 0;
    const std::string command = std::string("'") + exe + "' --peak-of-load '" + path.toStdString() + "'";
    FILE *child = popen(command.c_str(), "r");
    if (!child)
        return -1;
    double mb = -1;
    if (std::fscanf(child, "%lf", &mb) != 1)
        mb = -1;
    pclose(child);
    return mb;
}

// In the child: the project object made first, then one load; prints what it added to the resident
// set's high-water mark.
int printPeakOfLoad(const QString &path)
{
    auto project = freshProject();
    const double residentKB = statusKB("VmRSS");
    const bool loaded = project->LoadProject(path);
    std::printf("%.1f\n", loaded ? (statusKB("VmHWM") - residentKB) / 1024 : -1.0);
    SetCurrentProject(nullptr);
    return 0;
}

Figures measure(const QString &root, int events)
{
    const QString path = QStringLiteral("%1/Bench %2.audioproj").arg(root).arg(events);
    if (!makeProjectFile(path, events)) {
        std::fprintf(stderr, "could not make the %d-event project\n", events);
        return {};
    }
    // The stream reader's pass runs right after each load, so that both see the same machine load.
    Figures f;
    for (int run = 0; run < kRuns; ++run) {
        auto project = freshProject();
        double cpuStart = cpuMs();
        auto start = std::chrono::steady_clock::now();
        const bool loaded = project->LoadProject(path);
        const double loadMs = msSince(start);
        const double loadCpuMs = cpuMs() - cpuStart;
        start = std::chrono::steady_clock::now();
        const bool saved = project->SaveProject(QString());
        f.save.ms.push_back(msSince(start));
        if (!loaded || !saved || project->Chn_GetChannelClass_TotalN() != 2 * kChannelsPerKind)
            std::fprintf(stderr, "run %d of %d events failed\n", run, events);
        project.reset();
        SetCurrentProject(nullptr);
        cpuStart = cpuMs();
        start = std::chrono::steady_clock::now();
        if (streamPass(path) < 0)
            std::fprintf(stderr, "could not read %s\n", qPrintable(path));
        const double passMs = msSince(start);
        const double passCpuMs = cpuMs() - cpuStart;
        f.load.ms.push_back(loadMs);
        f.streamPass.ms.push_back(passMs);
        f.ratio.ms.push_back(loadMs / passMs);
        f.loadCpu.ms.push_back(loadCpuMs);
        f.streamPassCpu.ms.push_back(passCpuMs);
        f.ratioCpu.ms.push_back(loadCpuMs / passCpuMs);
    }
    SetCurrentProject(nullptr);
    if (events == 10000)
        f.peakAddedMB = peakOfLoadInChild(path);
    return f;
}

void print(int events, const Figures &f)
{
    std::printf("%6d events, %d runs: load %8.1f ms (%.1f-%.1f)  plain QXmlStreamReader pass %7.1f ms (%.1f-%.1f)  "
                "load/pass %.2fx (%.2f-%.2f; goal <= 2x)  save %7.1f ms (%.1f-%.1f)\n",
                events, kRuns, f.load.median(), f.load.min(), f.load.max(), f.streamPass.median(), f.streamPass.min(), f.streamPass.max(),
                f.ratio.median(), f.ratio.min(), f.ratio.max(), f.save.median(), f.save.min(), f.save.max());
    std::printf("%6d events, processor time: load %8.1f ms (%.1f-%.1f)  pass %7.1f ms (%.1f-%.1f)  load/pass %.2fx (%.2f-%.2f)\n", events,
                f.loadCpu.median(), f.loadCpu.min(), f.loadCpu.max(), f.streamPassCpu.median(), f.streamPassCpu.min(), f.streamPassCpu.max(),
                f.ratioCpu.median(), f.ratioCpu.min(), f.ratioCpu.max());
}

} // namespace

int main(int argc, char **argv)
{
    const bool peakChild = argc == 3 && std::string(argv[1]) == "--peak-of-load";
    if (!aul_init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: %d\n", aul_get_last_error());
        return 1;
    }
    QTemporaryDir temporary;
    // PROJECT_BENCH_FOLDER keeps the files (in that folder) for profiling a load with --peak-of-load.
    const QString kept = QString::fromLocal8Bit(qgetenv("PROJECT_BENCH_FOLDER"));
    struct {
        QString folder;
        const QString &path() const { return folder; }
    } root{kept.isEmpty() ? temporary.path() : kept};
    if (!useFolderTableIn(root.path()))
        return 1;
    if (peakChild) {
        const int result = printPeakOfLoad(QString::fromLocal8Bit(argv[2]));
        aul_free();
        return result;
    }

    // PROJECT_BENCH_ONLY=n measures the n-event project alone (for profiling one size).
    const int only = qEnvironmentVariableIntValue("PROJECT_BENCH_ONLY");
    if (only > 0) {
        print(only, measure(root.path(), only));
        aul_free();
        return 0;
    }

    const Figures small = measure(root.path(), 1000);
    print(1000, small);
    const Figures large = measure(root.path(), 10000);
    print(10000, large);
    const Figures huge = measure(root.path(), 50000);
    print(50000, huge);
    std::printf("10,000 / 1,000: load %.1fx  save %.1fx  (goal <= 12x)\n", large.load.median() / small.load.median(),
                large.save.median() / small.save.median());
    std::printf("50,000 / 10,000: load %.1fx  save %.1fx  (goal <= 6x)\n", huge.load.median() / large.load.median(),
                huge.save.median() / large.save.median());
    std::printf("processor time: 10,000 / 1,000 load %.1fx, 50,000 / 10,000 load %.1fx\n", large.loadCpu.median() / small.loadCpu.median(),
                huge.loadCpu.median() / large.loadCpu.median());
    std::printf("10,000 events: the load adds %.1f MB at its peak (goal <= 40 MB; the file is %.1f MB)\n", large.peakAddedMB,
                static_cast<double>(QFileInfo(QStringLiteral("%1/Bench 10000.audioproj").arg(root.path())).size()) / (1024 * 1024));
    aul_free();
    return 0;
}
