// A project of 10, 20, 40 and 100 music channels, each with one sounding event and one effect, built
// through the bus with event processing on (the real Qt event pump, as in the program), saved, opened
// again, and played through the engine on the "no sound" output with the real position timer. Prints,
// per size:
//  - the time to create the channels one by one (and the pumps that took), and the time to open the
//    saved project, beside the goal of a 100-channel project opening in under 1 s;
//  - the UI thread's and the whole process's CPU seconds per second of playing, beside the goals
//    (UI thread <= 0.05 and process <= 0.25 at 100 channels), and the UI thread's figure per channel
//    against the 10-channel one (the goal: growing no faster than the channel count).
// The engine library is taken from the build's program folder (../bin beside this program).
#include "app/Settings.h"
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
#include "seams/EventPump.h"
#include "seams/UiSeams.h"
#include "util/QtEventPump.h"

#include "aul.h"
#include "bench_project.h"
#include "folder_table.h"
#include "audio_fixtures.h"
#include "tambrel/TambrelBinding.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace bench_project;

constexpr int kPlayMs = 3000;

struct Figures {
    int channels = 0;
    double createSeconds = 0;
    long createPumps = 0;
    double openSeconds = 0;
    double uiCpuPerSecond = 0;
    double processCpuPerSecond = 0;
};

// Counts the pumps while passing them on to Qt's.
class CountingPump final : public corvanta::EventPump {
public:
    void processEvents() override
    {
        ++count;
        qt_.processEvents();
    }
    long count = 0;

private:
    corvanta::QtEventPump qt_;
};

Figures measure(int channels, const QString &folder, const QString &wave, CountingPump &pump)
{
    Figures f;
    f.channels = channels;
    SetCurrentProject(nullptr);
    Module1_ResetClassIDCounter();
    auto project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();

    const double createStart = nowSeconds();
    const long pumpsBefore = pump.count;
    for (int c = 0; c < channels; ++c) {
        MsgParametersClass add;
        send(*project, Msg_AddChannel_Music, add);
    }
    f.createSeconds = nowSeconds() - createStart;
    f.createPumps = pump.count - pumpsBefore;

    for (int c = 0; c < project->Chn_GetChannelClass_TotalN(); ++c) {
        const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(c);
        addWaveEvent(*project, *channel, wave, 0.1, kPlayMs + 2000);

        addDefaultEffect(*project, *channel, FxType_Echo);
    }

    // The same project saved and opened again in a fresh project object.
    const QString path = QStringLiteral("%1/Play %2.audioproj").arg(folder).arg(channels);
    if (!project->SaveProject(path))
        std::fprintf(stderr, "%d channels: save failed\n", channels);
    SetCurrentProject(nullptr);
    project.reset();
    Module1_ResetClassIDCounter();
    project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    const double openStart = nowSeconds();
    if (!project->LoadProject(path) || project->Chn_GetChannelClass_TotalN() != channels)
        std::fprintf(stderr, "%d channels: open failed\n", channels);
    f.openSeconds = nowSeconds() - openStart;

    MsgParametersClass play;
    send(*project, Msg_Player_Play, play);
    // Let the start settle before measuring.
    {
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }
    const double wall0 = nowSeconds(), ui0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), proc0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    {
        QEventLoop playing;
        QTimer::singleShot(kPlayMs, &playing, &QEventLoop::quit);
        playing.exec();
    }
    const double wall = nowSeconds() - wall0;
    f.uiCpuPerSecond = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - ui0) / wall;
    f.processCpuPerSecond = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - proc0) / wall;
    if (tambrel::player_IsPlaying() == 0)
        std::fprintf(stderr, "%d channels: the player was not playing\n", channels);

    MsgParametersClass stop;
    send(*project, Msg_Player_Stop, stop);
    PositionTimer::instance().Reset();
    SetCurrentProject(nullptr);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("AUL_OUTPUT", "none", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    if (!useBuildProgramFolder())
        return 1;

    QTemporaryDir root;
    if (!useFolderTableIn(root.path()))
        return 1;
    const QString wave = root.path() + QStringLiteral("/tone.wav");
    if (!testing_fixtures::writeWav(wave.toStdString(), testing_fixtures::tone(44100, 2, (kPlayMs + 2000) / 1000.0, 440)))
        return 1;

    if (!aul_init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: %d\n", aul_get_last_error());
        return 1;
    }
    tambrel::initdata();
    const auto pump = std::make_shared<CountingPump>();
    corvanta::Ui().setEventPump(pump);

    std::vector<Figures> all;
    for (int channels : {10, 20, 40, 100})
        all.push_back(measure(channels, root.path(), wave, *pump));

    const Figures &base = all.front();
    std::printf("channels  create s  (pumps)  open s  UI CPU s/s  process CPU s/s  UI CPU per channel vs 10 channels\n");
    for (const Figures &f : all)
        std::printf("%8d  %8.3f  %7ld  %6.3f  %10.4f  %15.3f  %.2fx\n", f.channels, f.createSeconds, f.createPumps, f.openSeconds, f.uiCpuPerSecond, f.processCpuPerSecond,
                    (f.uiCpuPerSecond / f.channels) / (base.uiCpuPerSecond / base.channels));
    const Figures &large = all.back();
    std::printf("100 channels: opened in %.3f s (goal < 1 s), created one by one in %.3f s; UI thread %.4f s/s (goal <= 0.05); "
                "process %.3f s/s (goal <= 0.25)\n",
                large.openSeconds, large.createSeconds, large.uiCpuPerSecond, large.processCpuPerSecond);

    tambrel::freedata();
    aul_free();
    return 0;
}
