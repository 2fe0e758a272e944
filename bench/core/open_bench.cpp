// Opening a project file as the program opens it (a fresh project object, LoadProject), at 1,000, 10,000
// and 50,000 events over 16 channels, against the yardstick measured in the same run: one plain
// QXmlStreamReader pass over the same file (the file read and every token walked once). Three opens:
//   load alone       the audio folder holds only the takes the events use, so the sweep finds nothing;
//                    goal <= 1.3x the pass
//   open, 1 unused   the same with one take no event uses in the folder, which the sweep must look at
//   open, 100 unused and with a hundred of them; goal for both <= 2x the pass
//   100 unused, 7 recent  the same with seven other project files of that size on the recent list, none
//                    of which names the takes, so that the sweep reads each of them whole; goal <= 3x
// The unused takes are older than the project file, as takes left from an earlier session are, and are
// put back before every run. Each run measures the pass right beside the opens, so that both see the same
// machine load; the ratio of a run is its open over its pass, and the table gives the median of the runs
// with the least and most. Wall-clock and processor time (this process's) are both given: on a machine
// shared with other work the processor time is the steadier.
// Last, the peak memory of opening a project file of about 100 MB, without and with an unused take in its
// folder, each measured in a fresh process (this program again, with --peak-of-open): the whole process's
// resident high-water mark (VmHWM); goal <= 600 MB.
// Then a crafted file: the 1,000-event project with 64 MiB of digits after one "&#" in an element no
// reader asks for, opened with one unused take in its folder (so the sweep reads the whole file), against
// the same project holding 64 MiB of digits with no "&#" before them, in the same run: the search for
// take names must not read a reference left open at a piece's end again with every piece.
//
// OPEN_BENCH_FOLDER keeps the files (in that folder); OPEN_BENCH_ONLY=n measures the n-event project
// alone (with OPEN_BENCH_CRAFTED set, the crafted file too); `--profile N path` opens the file N times and
// nothing else, for a profiler.
#include "app/LRU_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include "aul.h"
#include "audio_fixtures.h"
#include "folder_table.h"
#include "project_file_maker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using namespace project_file_maker;

constexpr int kRuns = 5;
constexpr int kSizes[] = {1000, 10000, 50000};
constexpr double kLargeFileBytes = 100.0 * 1024 * 1024;

struct Clocks {
    double wall = 0;
    double cpu = 0;
    static Clocks now()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9};
    }
    Clocks operator-(const Clocks &o) const { return {wall - o.wall, cpu - o.cpu}; }
};

struct Runs {
    std::vector<double> v;
    double median() const
    {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    double min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
};

enum Open { LoadAlone, OneUnused, HundredUnused, HundredUnusedRecent, kOpens };
constexpr const char *kOpenNames[kOpens] = {"load alone", "open, 1 unused", "open, 100 unused", "100 unused, 7 recent"};
constexpr int kUnused[kOpens] = {0, 1, 100, 100};
constexpr double kGoal[kOpens] = {1.3, 2.0, 2.0, 3.0};
constexpr int kRecent = 7;

struct Figures {
    Runs passWall, passCpu;
    Runs wall[kOpens], cpu[kOpens];
    Runs ratioWall[kOpens], ratioCpu[kOpens];
    // Unused takes the sweep left in the folder, over all runs of that open.
    int unusedLeft[kOpens] = {};
    bool failed = false;
};

QString unusedName(int i)
{
    return QStringLiteral("old take %1.wav").arg(i + 1);
}

// Puts `count` unused takes into the folder (and takes away any beyond it), each dated an hour before
// the project file.
bool placeUnusedTakes(const QString &projectPath, const QString &stash, int count)
{
    const QString folder = ProjectFile_Class::AudioFolderOf(projectPath);
    struct stat projectStat {};
    if (stat(QFile::encodeName(projectPath).constData(), &projectStat) != 0)
        return false;
    utimbuf older{projectStat.st_mtime - 3600, projectStat.st_mtime - 3600};
    for (int i = 0; i < 100; ++i) {
        const QString file = folder + QLatin1Char('/') + unusedName(i);
        if (i >= count) {
            QFile::remove(file);
            continue;
        }
        if (!QFile::exists(file) && !QFile::copy(stash, file))
            return false;
        if (utime(QFile::encodeName(file).constData(), &older) != 0)
            return false;
    }
    return true;
}

int unusedTakesLeft(const QString &projectPath)
{
    const QString folder = ProjectFile_Class::AudioFolderOf(projectPath);
    int left = 0;
    for (int i = 0; i < 100; ++i)
        left += QFile::exists(folder + QLatin1Char('/') + unusedName(i)) ? 1 : 0;
    return left;
}

bool openOnce(const QString &path)
{
    auto project = freshProject();
    const bool loaded = project->LoadProject(path) && project->Chn_GetChannelClass_TotalN() == 2 * kChannelsPerKind;
    project.reset();
    SetCurrentProject(nullptr);
    return loaded;
}

// Copies of the project file under other names, as the recent list the last open names them: the
// project itself and `kRecent` others. Empty when a copy could not be made.
QStringList recentCopiesOf(const QString &path)
{
    QStringList recent;
    for (int i = 1; i <= kRecent; ++i) {
        const QString copy = QStringLiteral("%1 recent %2.audioproj").arg(path.chopped(int(std::strlen(".audioproj")))).arg(i);
        QFile::remove(copy);
        if (!QFile::copy(path, copy))
            return {};
        recent << copy;
    }
    recent << path;
    return recent;
}

Figures measure(const QString &path, const QString &stash)
{
    Figures f;
    const QStringList recent = recentCopiesOf(path);
    if (recent.isEmpty())
        f.failed = true;
    for (int run = 0; run < kRuns; ++run) {
        Clocks start = Clocks::now();
        if (streamPass(path) < 0)
            f.failed = true;
        const Clocks pass = Clocks::now() - start;
        f.passWall.v.push_back(pass.wall);
        f.passCpu.v.push_back(pass.cpu);
        for (int o = 0; o < kOpens; ++o) {
            if (!placeUnusedTakes(path, stash, kUnused[o]))
                f.failed = true;
            LRU() = LRU_Class();
            if (o == HundredUnusedRecent)
                for (const QString &file : recent)
                    LRU().AddFile(file);
            start = Clocks::now();
            if (!openOnce(path))
                f.failed = true;
            const Clocks open = Clocks::now() - start;
            f.unusedLeft[o] += unusedTakesLeft(path);
            f.wall[o].v.push_back(open.wall);
            f.cpu[o].v.push_back(open.cpu);
            f.ratioWall[o].v.push_back(open.wall / pass.wall);
            f.ratioCpu[o].v.push_back(open.cpu / pass.cpu);
        }
    }
    placeUnusedTakes(path, stash, 0);
    LRU() = LRU_Class();
    for (const QString &file : recent)
        if (file != path)
            QFile::remove(file);
    return f;
}

void print(int events, double fileMB, const Figures &f)
{
    std::printf("%6d events (%.1f MB), %d runs%s\n", events, fileMB, kRuns, f.failed ? "  [A RUN FAILED]" : "");
    std::printf("    yardstick, plain QXmlStreamReader pass: %8.4f s wall (%.4f-%.4f)  %8.4f s processor\n", f.passWall.median(),
                f.passWall.min(), f.passWall.max(), f.passCpu.median());
    for (int o = 0; o < kOpens; ++o)
        std::printf("    %-20s %8.4f s wall  %5.2fx (%.2f-%.2f)   processor %5.2fx (%.2f-%.2f)   goal <= %.1fx   unused left %d of %d\n",
                    kOpenNames[o], f.wall[o].median(), f.ratioWall[o].median(), f.ratioWall[o].min(), f.ratioWall[o].max(),
                    f.ratioCpu[o].median(), f.ratioCpu[o].min(), f.ratioCpu[o].max(), kGoal[o], f.unusedLeft[o], kUnused[o] * kRuns);
}

std::string selfPath()
{
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return {};
    exe[length] = 0;
    return exe;
}

// In the child: one open of the file; prints the resident set before it and the process's high-water
// mark after it, in MB.
int printPeakOfOpen(const QString &path)
{
    auto project = freshProject();
    const double before = statusKB("VmRSS") / 1024;
    const bool loaded = project->LoadProject(path);
    const double peak = statusKB("VmHWM") / 1024;
    std::printf("%.1f %.1f %d\n", before, peak, loaded && project->Chn_GetChannelClass_TotalN() == 2 * kChannelsPerKind ? 1 : 0);
    project.reset();
    SetCurrentProject(nullptr);
    return 0;
}

void measurePeak(const QString &root, const QString &stash, int bytesPerEvent)
{
    const int events = static_cast<int>(kLargeFileBytes / bytesPerEvent) / (2 * kChannelsPerKind) * (2 * kChannelsPerKind);
    const QString path = QStringLiteral("%1/Large.audioproj").arg(root);
    if (!makeProjectFile(path, events)) {
        std::fprintf(stderr, "could not make the large project\n");
        return;
    }
    for (const int unused : {0, 1}) {
        if (!placeUnusedTakes(path, stash, unused))
            std::fprintf(stderr, "could not place the unused take\n");
        const std::string command = "'" + selfPath() + "' --peak-of-open '" + path.toStdString() + "'";
        FILE *child = popen(command.c_str(), "r");
        double before = -1, peak = -1;
        int loaded = 0;
        if (!child || std::fscanf(child, "%lf %lf %d", &before, &peak, &loaded) != 3)
            std::fprintf(stderr, "the child did not report\n");
        if (child)
            pclose(child);
        std::printf("peak memory opening a %.1f MB project file (%d events, %d unused take): %.0f MB for the whole process "
                    "(%.0f MB before the open)%s; goal <= 600 MB\n",
                    static_cast<double>(QFileInfo(path).size()) / (1024 * 1024), events, unused, peak, before,
                    loaded ? "" : "  [OPEN FAILED]");
    }
}

// The project at `path` with `filler` inserted before its first counter, as a hand edit would.
bool withFiller(const QString &source, const QString &path, const QByteArray &filler)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    const qsizetype at = bytes.indexOf("<Counter_MarkN>");
    if (at < 0)
        return false;
    bytes.insert(at, "<Note>" + filler + "</Note>");
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

void measureCraftedReference(const QString &root, const QString &stash)
{
    constexpr qsizetype kDigits = qsizetype(64) << 20;
    const QString source = QStringLiteral("%1/Crafted source.audioproj").arg(root);
    if (!makeProjectFile(source, kSizes[0])) {
        std::fprintf(stderr, "could not make the crafted project\n");
        return;
    }
    const struct {
        const char *what;
        QByteArray filler;
    } files[] = {
        {"64 MiB of digits, plain", QByteArray("x#") + QByteArray(kDigits, '0')},
        {"64 MiB of digits in one \"&#\"", QByteArray("&#") + QByteArray(kDigits, '0')},
    };
    Runs wall[2], cpu[2];
    bool failed = false;
    for (int f = 0; f < 2; ++f) {
        const QString path = QStringLiteral("%1/Crafted %2.audioproj").arg(root).arg(f);
        if (!withFiller(source, path, files[f].filler))
            failed = true;
        // The takes the events use, as the source has them.
        const QDir sourceFolder(ProjectFile_Class::AudioFolderOf(source));
        const QString folder = ProjectFile_Class::AudioFolderOf(path);
        QDir().mkpath(folder);
        for (const QString &name : sourceFolder.entryList(QDir::Files))
            if (!QFile::exists(folder + QLatin1Char('/') + name) && !QFile::copy(sourceFolder.filePath(name), folder + QLatin1Char('/') + name))
                failed = true;
    }
    for (int run = 0; run < 3; ++run)
        for (int f = 0; f < 2; ++f) {
            const QString path = QStringLiteral("%1/Crafted %2.audioproj").arg(root).arg(f);
            if (!placeUnusedTakes(path, stash, 1))
                failed = true;
            const Clocks start = Clocks::now();
            if (!openOnce(path))
                failed = true;
            const Clocks open = Clocks::now() - start;
            wall[f].v.push_back(open.wall);
            cpu[f].v.push_back(open.cpu);
            failed = failed || unusedTakesLeft(path) != 0;
        }
    std::printf("crafted reference, open with 1 unused take, 3 runs%s\n", failed ? "  [A RUN FAILED]" : "");
    for (int f = 0; f < 2; ++f)
        std::printf("    %-34s %8.3f s wall (%.3f-%.3f)  %8.3f s processor\n", files[f].what, wall[f].median(), wall[f].min(),
                    wall[f].max(), cpu[f].median());
    std::printf("    difference %+.3f s wall, %+.3f s processor\n", wall[1].median() - wall[0].median(), cpu[1].median() - cpu[0].median());
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (!aul_init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: %d\n", aul_get_last_error());
        return 1;
    }
    QTemporaryDir temporary;
    const QString kept = QString::fromLocal8Bit(qgetenv("OPEN_BENCH_FOLDER"));
    const QString root = kept.isEmpty() ? temporary.path() : kept;
    // The sweep puts what it takes away into the desktop's trash: this run's own.
    QDir().mkpath(root + QStringLiteral("/data"));
    setenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")).constData(), 1);
    if (!useFolderTableIn(root))
        return 1;

    int result = 0;
    if (mode == "--peak-of-open" && argc == 3) {
        result = printPeakOfOpen(QString::fromLocal8Bit(argv[2]));
    } else if (mode == "--profile" && argc == 4) {
        const int times = std::atoi(argv[2]);
        for (int i = 0; i < times; ++i)
            if (!openOnce(QString::fromLocal8Bit(argv[3])))
                result = 1;
    } else {
        const QString stash = root + QStringLiteral("/unused.wav");
        if (!testing_fixtures::writeWav(stash.toStdString(), testing_fixtures::tone(8000, 1, 0.1, 440)))
            return 1;
        int bytesPerEvent = 1;
        const int only = qEnvironmentVariableIntValue("OPEN_BENCH_ONLY");
        for (const int events : kSizes) {
            if (only > 0 && events != only)
                continue;
            const QString path = QStringLiteral("%1/Bench %2.audioproj").arg(root).arg(events);
            if (!makeProjectFile(path, events)) {
                std::fprintf(stderr, "could not make the %d-event project\n", events);
                return 1;
            }
            const qint64 bytes = QFileInfo(path).size();
            bytesPerEvent = static_cast<int>(bytes / events);
            print(events, static_cast<double>(bytes) / (1024 * 1024), measure(path, stash));
            std::fflush(stdout);
        }
        if (only <= 0)
            measurePeak(root, stash, bytesPerEvent);
        if (only <= 0 || qEnvironmentVariableIsSet("OPEN_BENCH_CRAFTED"))
            measureCraftedReference(root, stash);
    }
    aul_free();
    return result;
}
