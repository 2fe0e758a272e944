// Opening and saving a project of 1,000 and of 10,000 events spread over 16 channels (8 music, 8
// voice), through the project object as the program does it: a fresh object initialised and loaded
// from the file (every event file exists, so no missing-file dialogue), and a save of the opened
// project under its own path. Prints the median of several runs for each size and the ratio of the
// 10,000-event figure to the 1,000-event one; the goal is at most 12x for 10x the events.
#include "app/AppPaths_Class.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "xml/UTIL_XMLWrite.h"

#include "aul.h"
#include "audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kChannelsPerKind = 8;
constexpr int kTakes = 16;
constexpr int kRuns = 5;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::shared_ptr<ProjectFile_Class> freshProject()
{
    SetCurrentProject(nullptr);
    Module1_ResetClassIDCounter();
    auto project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    return project;
}

// A channel's event store document with `count` events, one second apart, on the folder's takes.
QString storeDocument(int channel, int count)
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("ChannelData_Class"));
    w.Add_Element(QStringLiteral("ClassID"), 0.0);
    w.Add_Element(QStringLiteral("EventsA_Size"), static_cast<int32_t>(count - 1));
    w.Add_Element(QStringLiteral("EventIDCounter"), static_cast<int32_t>(10 + count));
    w.Add_Element(QStringLiteral("List_FirstItem"), 0);
    for (int i = 0; i < count; ++i) {
        CDC_Event_Wave_Class event;
        event.FilePath = QStringLiteral("a0- Record %1.wav").arg((channel + i) % kTakes + 1);
        event.GainFactor = 1;
        event.EndMS = 900;
        event.fadeIn_EndMS = NoneValue;
        event.fadeOut_StartMS = NoneValue;
        event.Title = QStringLiteral("Take %1").arg(i);
        UTIL_XMLWrite item;
        item.Add_Element(QStringLiteral("ID"), static_cast<int32_t>(10 + i));
        item.Add_Element(QStringLiteral("EventType"), 0);
        item.Add_Element(QStringLiteral("TimePos"), i * 1000.0);
        item.Add_Element(QStringLiteral("PrevItemI"), static_cast<int32_t>(i - 1));
        item.Add_Element(QStringLiteral("NextItemI"), static_cast<int32_t>(i + 1 < count ? i + 1 : -1));
        item.Add_Element(QStringLiteral("EventOBJData"), event.GetXMLData(), true);
        w.Add_Element(QStringLiteral("EventData item=\"%1\"").arg(i), item.GetXMLString(), true);
    }
    return w.GetXMLString();
}

// Writes `path` holding `events` events; its audio folder holds the takes.
bool makeProjectFile(const QString &path, int events)
{
    auto project = freshProject();
    for (int c = 0; c < 2 * kChannelsPerKind; ++c) {
        MsgParametersClass add;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, c < kChannelsPerKind ? Msg_AddChannel_Music : Msg_AddChannel_Voice, add);
    }
    const int perChannel = events / (2 * kChannelsPerKind);
    for (int c = 0; c < project->Chn_GetChannelClass_TotalN(); ++c)
        if (!project->Chn_GetChannelObj_by_Index(c)->CDC->LoadXMLData(storeDocument(c, perChannel), true, false))
            return false;
    if (!project->SaveProject(path))
        return false;
    const QString folder = ProjectFile_Class::AudioFolderOf(path);
    for (int t = 1; t <= kTakes; ++t)
        if (!testing_fixtures::writeWav(QStringLiteral("%1/a0- Record %2.wav").arg(folder).arg(t).toStdString(),
                                        testing_fixtures::tone(8000, 1, 1.0, 440)))
            return false;
    return true;
}

struct Figures {
    double loadMs = 0;
    double saveMs = 0;
};

Figures measure(const QString &root, int events)
{
    const QString path = QStringLiteral("%1/Bench %2.audioproj").arg(root).arg(events);
    if (!makeProjectFile(path, events)) {
        std::fprintf(stderr, "could not make the %d-event project\n", events);
        return {};
    }
    std::vector<double> loads, saves;
    for (int run = 0; run < kRuns; ++run) {
        auto project = freshProject();
        auto start = std::chrono::steady_clock::now();
        const bool loaded = project->LoadProject(path);
        loads.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        const bool saved = project->SaveProject(QString());
        saves.push_back(msSince(start));
        if (!loaded || !saved || project->Chn_GetChannelClass_TotalN() != 2 * kChannelsPerKind)
            std::fprintf(stderr, "run %d of %d events failed\n", run, events);
    }
    SetCurrentProject(nullptr);
    return {median(loads), median(saves)};
}

} // namespace

int main()
{
    if (!aul_init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: %d\n", aul_get_last_error());
        return 1;
    }
    QTemporaryDir root;
    QDir().mkpath(root.path() + QStringLiteral("/newprojects"));
    QDir().mkpath(root.path() + QStringLiteral("/presets"));
    {
        QFile table(root.path() + QStringLiteral("/paths.cfg"));
        if (!table.open(QIODevice::WriteOnly))
            return 1;
        table.write(QStringLiteral("newprojects=%1/newprojects\r\npresets=%1/presets\r\n").arg(root.path()).toUtf8());
    }
    AppPaths().LoadPaths(root.path() + QStringLiteral("/paths.cfg"), false);

    const Figures small = measure(root.path(), 1000);
    const Figures large = measure(root.path(), 10000);
    std::printf("project of 1,000 events:  load %8.1f ms  save %8.1f ms\n", small.loadMs, small.saveMs);
    std::printf("project of 10,000 events: load %8.1f ms  save %8.1f ms\n", large.loadMs, large.saveMs);
    std::printf("10,000 / 1,000: load %.1fx  save %.1fx  (goal <= 12x)\n", large.loadMs / small.loadMs, large.saveMs / small.saveMs);
    aul_free();
    return 0;
}
