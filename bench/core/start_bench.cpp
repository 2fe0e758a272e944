// Events at the play position when it starts moving, through the program's core: a project built through
// the bus, saved and opened again by the real project object, played on the "no sound" output at the
// program's settings (20 ms buffer, 10 ms update period) through the player bridge's own messages: Play
// (7000) at 0 ms, Play at 5000 ms after a stop, a seek while playing (7002) onto an event, a jump to a
// mark while playing (7002 to the mark's time) and Play from inside an event. The master mix is recorded
// and each start judged as the onset benchmark judges the engine's: each event's file is a ramp (left
// i, right i + 1), so the first frame that sounds after the press names the file frame the event began
// with; the frames before the one the position names are lost. Also how long after the press it began
// (latency, not loss). Several runs (first argument, default 3); each is printed with its underruns.
// The engine library is taken from the build's program folder (../bin beside this program).
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "project/CurrentProject.h"
#include "project/MarkList_Class.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "model/MasterVolume_Class.h"
#include "seams/UiSeams.h"
#include "util/QtEventPump.h"

#include "aul.h"
#include "audio_fixtures.h"
#include "bench_project.h"
#include "folder_table.h"
#include "master_tape.h"
#include "../engine/start_judge.h"
#include "tambrel/TambrelBinding.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace bench_project;

constexpr uint32_t kRate = 44100;
constexpr int32_t kBeatMs = 200;

enum class Press { Play, Seek, Mark };

struct StartCase {
    const char *what;
    int32_t eventMs;
    int32_t fromMs;
    Press press; // Play from a stopped position, or a seek or mark jump while playing
};
constexpr StartCase kStarts[] = {
    {"Play at 0 ms", 0, 0, Press::Play},
    {"Play at 5000 ms after a stop", 5000, 5000, Press::Play},
    {"seek while playing (8000 ms)", 8000, 8000, Press::Seek},
    {"jump to a mark while playing (11000 ms)", 11000, 11000, Press::Mark},
    {"Play inside an event (14100 ms, event at 14000)", 14000, 14100, Press::Play},
};

// Runs the event loop (the position timer included) until the engine's position reaches `ms`, or for
// 5 s at most (a player that does not play).
void playUntil(int32_t ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (tambrel::player_GetTimePos() >= ms)
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(5000, &loop, [&] {
        std::fprintf(stderr, "the position stayed at %d ms, short of %d\n", tambrel::player_GetTimePos(), ms);
        loop.quit();
    });
    loop.exec();
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void seek(ProjectFile_Class &project, int32_t ms)
{
    MsgParametersClass record;
    record.Player_Seek_AddTimeMS = NoneValue;
    record.Player_Seek_TimePosMS = ms;
    send(project, Msg_Player_Seek, record);
}

// The project saved once; every run opens it afresh.
QString buildProject(const QString &folder, const QString &beat)
{
    SetCurrentProject(nullptr);
    Module1_ResetClassIDCounter();
    auto project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    for (int c = 0; c < 2; ++c) {
        MsgParametersClass add;
        send(*project, Msg_AddChannel_Music, add);
    }
    for (int c = 0; c < project->Chn_GetChannelClass_TotalN(); ++c) {
        const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelObj_by_Index(c);
        // At full volume, so the ramp's values reach the mix as they are.
        MsgParametersClass volume;
        volume.wChannelClassID = channel->ClassID();
        volume.newValue = 100;
        send(*project, Msg_ChannelEdit_Volume, volume);
    }
    int k = 0;
    for (const StartCase &c : kStarts)
        addWaveEvent(*project, *project->Chn_GetChannelObj_by_Index(k++ % 2), beat, 1.0, kBeatMs, c.eventMs);
    project->MarkList()->AddMark(11000, QStringLiteral("Chorus"));
    const QString path = folder + QStringLiteral("/Starts.audioproj");
    if (!project->SaveProject(path))
        std::fprintf(stderr, "save failed\n");
    SetCurrentProject(nullptr);
    return path;
}

// The worst loss of the run in ms (negative: a start was not heard).
double runOnce(const QString &path, int run)
{
    Module1_ResetClassIDCounter();
    auto project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    if (!project->LoadProject(path)) {
        std::fprintf(stderr, "open failed\n");
        return -1;
    }
    aul_counters before{};
    aul_get_counters(&before);
    auto tape = std::make_unique<testing_fixtures::MasterTape>(kRate, 60, 200000);
    const aul_handle master = project->MasterVolume()->BassMixStreamHandle();
    const aul_fxh recording = aul_dsp_set(master, testing_fixtures::MasterTape::record, tape.get(), 0);
    pause(300); // the opened project settles

    std::vector<uint64_t> pressedAt;
    bool playing = false;
    for (const StartCase &c : kStarts) {
        if (c.press == Press::Play) {
            if (playing) {
                MsgParametersClass stop;
                send(*project, Msg_Player_Stop, stop);
            }
            seek(*project, c.fromMs);
            pause(200);
        }
        pressedAt.push_back(tape->frames());
        if (c.press == Press::Play) {
            MsgParametersClass play;
            send(*project, Msg_Player_Play, play);
            playing = true;
        } else if (c.press == Press::Seek) {
            seek(*project, c.fromMs);
        } else {
            int32_t id = 0;
            double markMs = 0;
            QString title;
            project->MarkList()->GetMark_by_Index(0, id, markMs, title);
            seek(*project, static_cast<int32_t>(markMs));
        }
        // The player stops at the project's end (the last beat's).
        playUntil(std::min(c.fromMs + 600, kStarts[std::size(kStarts) - 1].eventMs + kBeatMs));
    }
    pause(200);
    MsgParametersClass stop;
    send(*project, Msg_Player_Stop, stop);
    aul_dsp_remove(master, recording);
    aul_counters after{};
    aul_get_counters(&after);
    PositionTimer::instance().Reset();
    SetCurrentProject(nullptr);
    project.reset();

    std::printf("run %d, %llu underruns:\n", run, static_cast<unsigned long long>(after.playback_underruns - before.playback_underruns));
    double worst = 0.0;
    for (size_t k = 0; k < std::size(kStarts); ++k) {
        const StartCase &c = kStarts[k];
        const std::optional<double> lostMs = judgeStart(*tape, kRate, c.what, pressedAt[k], c.eventMs, c.fromMs);
        if (!lostMs)
            worst = -1;
        else if (worst >= 0)
            worst = std::max(worst, std::abs(*lostMs));
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("AUL_OUTPUT", "none", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    if (!useBuildProgramFolder())
        return 1;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    QTemporaryDir root;
    if (!useFolderTableIn(root.path()))
        return 1;
    const QString beat = root.path() + QStringLiteral("/beat.wav");
    if (!testing_fixtures::writeWav(beat.toStdString(), testing_fixtures::ramp(kRate, 2, kRate * kBeatMs / 1000)))
        return 1;
    if (!aul_init(-1, kRate, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: %d\n", aul_get_last_error());
        return 1;
    }
    aul_set_config(AUL_CONFIG_BUFFER_MS, 20);
    aul_set_config(AUL_CONFIG_UPDATE_PERIOD_MS, 10);
    tambrel::initdata();
    corvanta::Ui().setEventPump(std::make_shared<corvanta::QtEventPump>());

    const QString path = buildProject(root.path(), beat);
    double worst = 0.0;
    bool allHeard = true;
    for (int r = 1; r <= runs; ++r) {
        const double w = runOnce(path, r);
        if (w < 0)
            allHeard = false;
        else
            worst = std::max(worst, w);
    }
    std::printf("through the core, %d runs: worst loss at a start %.2f ms (goal: none)%s\n", runs, worst,
                allHeard ? "" : "; some starts were not heard");

    tambrel::freedata();
    aul_free();
    return 0;
}
