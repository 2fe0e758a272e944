// Waveform overviews. (1) Making the overview of a 10-minute stereo 44.1 kHz WAV and MP3 (made here with
// the ffmpeg tool), side by side in one run with the ffmpeg tool decoding the same file to nothing; the
// goal is ours <= 1.2x the plain decode. (2) Binding 1,000 events that share one file: the editor's
// rebuild of a project whose cache holds the file's overview, and 1,000 lookups right after the cache
// file was read; the goal is no decode and no parse after the first.
#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"
#include "wave/EvEd_WaveEvent_Snapshot_Class.h"
#include "wave/UTIL_WaveSnapshot_Cache.h"

#include "BusProbe.h"
#include "EditorBenchProject.h"
#include "ProjectTestBed.h"
#include "app/Module1.h"
#include "aul.h"
#include "audio_fixtures.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilPaths.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace editor_bench;

namespace {

constexpr int kRuns = 5;
constexpr int kEvents = 1000;

// The paths are our own temporary names; nothing from outside reaches the command line.
bool run(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

void compareWithDecode(const std::string &file)
{
    std::vector<double> ours, decode;
    for (int r = 0; r < kRuns; ++r) {
        auto start = std::chrono::steady_clock::now();
        run("ffmpeg -nostdin -v quiet -i '" + file + "' -f null -");
        decode.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        EvEd_WaveEvent_Snapshot_Class snapshot;
        if (!snapshot.Generate(QString::fromStdString(file)))
            std::printf("  no overview made of %s\n", file.c_str());
        ours.push_back(msSince(start));
    }
    const double o = median(ours), d = median(decode);
    std::printf("%-4s overview %8.1f ms   ffmpeg decode to null %8.1f ms   ratio %.2fx (goal <= 1.2x)\n",
                QFileInfo(QString::fromStdString(file)).suffix().toUtf8().constData(), o, d, o / d);
}

void bindSharedFile(const std::string &wav)
{
    testing_core::ProjectTestBed bed;
    const auto editor = showEditor(1200);
    const std::shared_ptr<ProjectFile_Class> project = bed.newProject();
    const QString path = QString::fromStdString(wav);
    fileEvents(*project, kEvents, [&path](int, CDC_Event_Wave_Class &event) {
        event.GainFactor = 1.0;
        event.FilePath = path;
    });
    testing_core::BusProbe probe(*project->MsgSender(), 10);
    auto cache = std::dynamic_pointer_cast<UTIL_WaveSnapshot_Cache>(project->waveSnapshotCache());

    std::vector<double> rebuilds;
    for (int r = 0; r <= kRuns; ++r) {
        const auto start = std::chrono::steady_clock::now();
        MsgParametersClass refresh;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_RefreshAll, refresh);
        const double ms = msSince(start);
        if (r == 0)
            std::printf("rebuild of %d events on one file, first (decodes once): %8.1f ms, decodes %d\n", kEvents, ms,
                        probe.count(Msg_EvEdPriv_HideProgress));
        else
            rebuilds.push_back(ms);
    }
    std::printf("rebuild of %d events on one file, later:                  %8.1f ms, decodes in all %d\n", kEvents,
                median(rebuilds), probe.count(Msg_EvEdPriv_HideProgress));

    // The same binds right after the cache file was read, as when the project is opened again.
    const QString cacheFile = QString::fromStdString(testing_fixtures::makeTempDir("wave-bench")) + "/wavecache.dat";
    cache->SaveCacheData(cacheFile);
    std::vector<double> binds;
    int parses = 0;
    for (int r = 0; r < kRuns; ++r) {
        UTIL_WaveSnapshot_Cache loaded;
        loaded.LoadCacheData(cacheFile);
        const double modTime = Get_File_ModifiedTime(path);
        const auto size = static_cast<int32_t>(QFileInfo(path).size());
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEvents; ++i)
            if (!loaded.GetFile_Snapshot(path, modTime, size))
                std::printf("  miss\n");
        binds.push_back(msSince(start));
        parses = loaded.DocumentsParsed();
    }
    std::printf("%d lookups after reading the cache file: %8.2f ms, documents parsed %d\n", kEvents, median(binds), parses);
    SetCurrentProject(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("AUL_OUTPUT", "none");
    QApplication app(argc, argv);
    if (!startAudioAndSkins())
        return 1;

    const std::string dir = testing_fixtures::makeTempDir("wave-bench");
    const std::string wav = dir + "/ten.wav", mp3 = dir + "/ten.mp3";
    const std::string source = "ffmpeg -nostdin -v quiet -y -f lavfi -i "
                               "'sine=frequency=220:sample_rate=44100:duration=600' -af 'volume=0.5' -ac 2 ";
    if (!run(source + "-c:a pcm_s16le '" + wav + "'") || !run(source + "-b:a 192k '" + mp3 + "'")) {
        std::fprintf(stderr, "the ffmpeg tool could not make the test files\n");
        return 1;
    }
    compareWithDecode(wav);
    compareWithDecode(mp3);
    bindSharedFile(wav);
    testing_fixtures::removeTree(dir);
    aul_free();
    return 0;
}
