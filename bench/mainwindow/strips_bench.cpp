// The UI thread's share of one core while 100 channels play on the "no sound" output, with the music
// and the voice strip on screen (offscreen) and their meters running at 40 ms: a new project's voice
// channels (the first live on the virtual capture device) and music channels up to 100, each music
// channel with one sounding event. Prints the UI thread's and the process's CPU seconds per second of playing
// beside the goal (UI thread under 0.10), three runs.
// The engine library is taken from the build's program folder (../bin beside this program).
#include "ChannelStrips.h"
#include "MusicFrame_UserCtrl.h"
#include "VoiceFrame_UserCtrl.h"
#include "imgButton.h"
#include "meter/VUMeter_UserCtrl.h"

#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include "../core/bench_project.h"
#include "../core/folder_table.h"
#include "audio_fixtures.h"
#include "aul.h"
#include "tambrel/TambrelBinding.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using namespace bench_project;

constexpr int kChannels = 100;
constexpr int kPlayMs = 3000;

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void run(const QString &wave, const ChannelStrips &strips)
{
    Module1_ResetClassIDCounter();
    auto project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    // The new project's voice channels and music channels up to the player's 100.
    while (project->Chn_GetChannelClass_TotalN() < kChannels) {
        MsgParametersClass add;
        send(*project, Msg_AddChannel_Music, add);
    }
    for (int c = 0; c < project->Chn_GetMusicChannel_TotalN(); ++c) {
        MsgParametersClass event;
        event.wChannelClassID = project->Chn_GetMusicChannelObj_by_Index(c)->ClassID();
        event.AddWaveEvent_FilePath = wave;
        send(*project, Msg_AddEvent_Wave, event);
    }
    strips.voice->liveButton()->setValue(true);
    strips.voice->liveClicked();

    MsgParametersClass play;
    send(*project, Msg_Player_Play, play);
    wait(300);
    const int barsBefore = strips.music->levelMeter()->Value();
    const double wall0 = nowSeconds(), ui0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), proc0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    wait(kPlayMs);
    const double wall = nowSeconds() - wall0;
    const double ui = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - ui0) / wall;
    const double proc = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - proc0) / wall;
    std::printf("%d channels playing, meters at %d and %d bars (input %d): UI thread %.4f s/s (goal < 0.10), process %.3f s/s%s\n",
                kChannels, barsBefore, strips.music->levelMeter()->Value(), strips.voice->inputMeter()->Value(), ui, proc,
                tambrel::player_IsPlaying() ? "" : " (the player was not playing)");
    MsgParametersClass stop;
    send(*project, Msg_Player_Stop, stop);
    PositionTimer::instance().Reset();
    SetCurrentProject(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    setenv("AUL_OUTPUT", "none", 0);
    setenv("AUL_VIRTUAL_INPUT", "tone:440", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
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
    {
        QWidget window;
        window.resize(660, 340);
        auto *musicPlace = new QFrame(&window);
        auto *voicePlace = new QFrame(&window);
        musicPlace->setGeometry(0, 0, 327, 333);
        voicePlace->setGeometry(328, 0, 327, 333);
        const ChannelStrips strips = ChannelStrips_Install(musicPlace, voicePlace);
        window.show();
        for (int i = 0; i < 3; ++i)
            run(wave, strips);
    }
    tambrel::freedata();
    aul_free();
    return 0;
}
