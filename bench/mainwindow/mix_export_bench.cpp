// The offline export of a 16-channel, 10-minute project to a WAV file, beside the ffmpeg tool merely
// decoding the same 16 files (`ffmpeg -v error -i <file> -f null -`, one after the other, timed
// together). Each channel holds one event of 10 minutes, its own generated WAV (a tone of its own
// pitch, 44100 Hz stereo), and every second channel one effect (echo). Three rounds, each timing the
// decodes and then the export; prints both wall times, the ratio per round and the median ratio beside
// the goal (ours <= 1.5x the decode), and beside them the CPU seconds of each (the tool's processes; our
// whole process), which a busy machine disturbs less.
// The engine library is taken from the build's program folder (../bin beside this program). The
// generated files (1.7 GB) are kept in the system's temporary folder for later runs; pass --clean to
// remove them at the end, or --export-only for one export without the tool (for a profiler).
#include "export/MixExport.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/QtEventPump.h"

#include "../core/bench_project.h"
#include "../core/folder_table.h"
#include "aul.h"
#include "tambrel/TambrelBinding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace bench_project;

constexpr int kChannels = 16;
constexpr int kSeconds = 600;
constexpr int kRate = 44100;
constexpr int kRounds = 3;

double processCpuSeconds()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// User and system time of the child processes that have ended so far.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A 16-bit stereo WAV of `seconds` of a tone of a whole number of Hz at a low level (16 of them sum
// without clipping); one second is computed and repeated. Kept when a file of the right size is there.
bool writeTone(const QString &path, int hz, int seconds)
{
    const qint64 dataBytes = static_cast<qint64>(kRate) * 4 * seconds;
    if (QFileInfo(path).size() == dataBytes + 44)
        return true;
    std::vector<int16_t> second(static_cast<size_t>(kRate) * 2);
    for (int i = 0; i < kRate; ++i) {
        const auto v = static_cast<int16_t>(std::lrint(2000 * std::sin(2 * M_PI * hz * i / kRate)));
        second[2 * static_cast<size_t>(i)] = v;
        second[2 * static_cast<size_t>(i) + 1] = v;
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    auto u32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    out.write("RIFF" + u32(static_cast<uint32_t>(36 + dataBytes)) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(kRate) +
              u32(kRate * 4) + u16(4) + u16(16) + "data" + u32(static_cast<uint32_t>(dataBytes)));
    for (int s = 0; s < seconds; ++s)
        if (out.write(reinterpret_cast<const char *>(second.data()), static_cast<qint64>(second.size() * 2)) !=
            static_cast<qint64>(second.size() * 2))
            return false;
    return out.flush();
}

std::shared_ptr<ProjectFile_Class> makeProject(const QStringList &files)
{
    SetCurrentProject(nullptr);
    Module1_ResetClassIDCounter();
    auto project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    while (project->Chn_GetChannelClass_TotalN() < kChannels) {
        MsgParametersClass add;
        send(*project, Msg_AddChannel_Music, add);
    }
    for (int c = 0; c < kChannels; ++c) {
        const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(c);
        addWaveEvent(*project, *channel, files[c], 1, kSeconds * 1000);
        if (c % 2 == 0)
            addDefaultEffect(*project, *channel, FxType_Echo);
    }
    return project;
}

// Wall seconds for the ffmpeg tool to decode every file, one after the other; negative on a failure.
double ffmpegDecode(const QStringList &files)
{
    const double start = nowSeconds();
    for (const QString &file : files) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                                QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg failed on %s: %s\n", qPrintable(file), ffmpeg.readAllStandardError().constData());
            return -1;
        }
    }
    return nowSeconds() - start;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("AUL_OUTPUT", "none", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    const bool clean = argc > 1 && std::strcmp(argv[1], "--clean") == 0;
    const bool exportOnly = argc > 1 && std::strcmp(argv[1], "--export-only") == 0;
    if (!useBuildProgramFolder())
        return 1;

    QTemporaryDir root;
    if (!useFolderTableIn(root.path()))
        return 1;
    const QString media = QDir::tempPath() + QStringLiteral("/corvanta-mix-export-bench");
    QDir().mkpath(media);
    QStringList files;
    for (int c = 0; c < kChannels; ++c) {
        files << QStringLiteral("%1/channel %2.wav").arg(media).arg(c + 1);
        if (!writeTone(files.back(), 110 + 20 * c, kSeconds)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(files.back()));
            return 1;
        }
    }

    if (!aul_init(-1, kRate, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: %d\n", aul_get_last_error());
        return 1;
    }
    tambrel::initdata();
    corvanta::Ui().setEventPump(std::make_shared<corvanta::QtEventPump>());
    const std::shared_ptr<ProjectFile_Class> project = makeProject(files);

    MixExportSettings settings;
    settings.format = MixExportSettings::Wave;
    settings.outFile = root.path() + QStringLiteral("/mix.wav");
    if (exportOnly) {
        const double start = nowSeconds();
        const MixExportResult r = MixExport::Run(*project, settings);
        std::printf("export %.3f s%s\n", nowSeconds() - start, r.completed ? "" : " (failed)");
        SetCurrentProject(nullptr);
        tambrel::freedata();
        aul_free();
        return r.completed ? 0 : 1;
    }
    // Both read the files from the page cache: one decode pass before the rounds.
    ffmpegDecode(files);
    std::vector<double> ratios, cpuRatios;
    std::printf("%d channels x %d s (echo on %d of them) to WAV, against ffmpeg decoding the %d files\n", kChannels, kSeconds,
                kChannels / 2, kChannels);
    std::printf("round  ffmpeg decode s  export s  ratio   ffmpeg CPU s  export CPU s  CPU ratio\n");
    for (int round = 1; round <= kRounds; ++round) {
        const double children = childrenCpuSeconds();
        const double decode = ffmpegDecode(files);
        const double decodeCpu = childrenCpuSeconds() - children;
        const double cpu = processCpuSeconds();
        const double start = nowSeconds();
        const MixExportResult r = MixExport::Run(*project, settings);
        const double ours = nowSeconds() - start;
        const double oursCpu = processCpuSeconds() - cpu;
        if (decode <= 0 || !r.completed || !r.missingFiles.isEmpty() || r.renderedMS != kSeconds * 1000 + 10) {
            std::fprintf(stderr, "round %d failed: %s (rendered %d ms, %lld files missing)\n", round, qPrintable(r.error),
                         r.renderedMS, static_cast<long long>(r.missingFiles.size()));
            return 1;
        }
        ratios.push_back(ours / decode);
        cpuRatios.push_back(oursCpu / decodeCpu);
        std::printf("%5d  %15.3f  %8.3f  %5.2fx  %12.3f  %12.3f  %8.2fx\n", round, decode, ours, ours / decode, decodeCpu,
                    oursCpu, oursCpu / decodeCpu);
        QFile::remove(settings.outFile);
    }
    std::printf("median ratio %.2fx (goal <= 1.5x); CPU %.2fx\n", median(ratios), median(cpuRatios));

    PositionTimer::instance().Reset();
    SetCurrentProject(nullptr);
    tambrel::freedata();
    aul_free();
    if (clean)
        QDir(media).removeRecursively();
    return 0;
}
