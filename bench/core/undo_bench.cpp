// Snapshot undo's memory and time on a project of 1,000 events (one music and four voice channels of 200
// events each, as a new project's channels filled up): 100 snapshots, the most the lists hold, with the
// heap they keep, then 100 undos of them. Each undo takes a snapshot of the present state into the redo
// list, loads the stored document and delivers 10000, to which the channels, the player bridge and the
// project's last handler (1100 to every channel) respond; a subscriber served first and one served
// last time that delivery. Measured for whole-project entries (recordings, channel deletions) and for
// one channel's events, the entry most edits record.
//
// The engine is left out on purpose: the program folder given to the binding holds no libtambrel.so, so
// the player bridge's reload of the engine's lists after each restore costs nothing here.
#include "app/AppPaths_Class.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "project/Undo_Class.h"

#include "aul.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 1000;
constexpr int kEntries = Undo_Class::MaxEntries;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double mean(const std::vector<double> &v, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += v[i];
    return sum / static_cast<double>(count);
}

// Heap in use, arena and separately mapped blocks together: a whole-project document is large enough
// for malloc to map it on its own.
size_t heapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::shared_ptr<ProjectFile_Class> projectOf1000Events()
{
    SetCurrentProject(nullptr);
    Module1_ResetClassIDCounter();
    auto project = ProjectFile_Class::Create();
    SetCurrentProject(project);
    project->InitializeClass();
    MsgParametersClass music;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Music, music);
    for (int i = 0; i < 4; ++i) {
        MsgParametersClass voice;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Voice, voice);
    }
    const int perChannel = kEvents / project->Chn_GetChannelClass_TotalN();
    for (int c = 0; c < project->Chn_GetChannelClass_TotalN(); ++c) {
        ChannelDataClass &store = *project->Chn_GetChannelObj_by_Index(c)->CDC;
        for (int i = 0; i < perChannel; ++i) {
            auto event = std::make_shared<CDC_Event_Wave_Class>();
            event->FilePath = QStringLiteral("a%1- Record %2.wav").arg(c).arg(i + 1);
            event->Title = QStringLiteral("Take %1").arg(i + 1);
            event->GainFactor = 1;
            event->StartMS = 120;
            event->EndMS = 4000 + i;
            event->fadeIn_EndMS = i % 3 == 0 ? 250 : NoneValue;
            event->fadeOut_StartMS = NoneValue;
            store.SetEventObj(store.AddEvent(ChannelDataClass::EventType_Wave, i * 4500.0), event);
        }
    }
    return project;
}

// Times each delivery of 10000 from the first subscriber served to the last.
class DeliveryTimer {
public:
    explicit DeliveryTimer(MsgSenderClass &bus)
    {
        first_->SetOwner(token_, [this](int32_t, int32_t msg, MsgParametersClass &) {
            if (msg == Msg_Undo_Applied)
                start_ = Clock::now();
        });
        last_->SetOwner(token_, [this](int32_t, int32_t msg, MsgParametersClass &) {
            if (msg == Msg_Undo_Applied)
                deliveriesMs.push_back(msBetween(start_, Clock::now()));
        });
        bus.Add_MsgHandlerOBJ(1000, first_);
        // Equal priorities are served in slot order: after the project's last handler, also at 0.
        bus.Add_MsgHandlerOBJ(0, last_);
    }

    std::vector<double> deliveriesMs;

private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    std::shared_ptr<MsgHandlerClass> first_ = std::make_shared<MsgHandlerClass>();
    std::shared_ptr<MsgHandlerClass> last_ = std::make_shared<MsgHandlerClass>();
    Clock::time_point start_;
};

struct Round {
    qsizetype documentChars = 0;
    double heldBytes = 0;            // heap growth while the 100 entries were taken
    std::vector<double> snapshotMs;  // each AddUndo
    std::vector<double> undoMs;      // each Undo
    std::vector<double> deliveryMs;  // the 10000 of each Undo
};

// One round on a fresh project, so that every round starts from the same bus.
Round measure(int32_t dataType)
{
    const auto project = projectOf1000Events();
    const bool wholeProject = dataType == Undo_Class::DataType_Project;
    const double channelID = wholeProject ? -1 : project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    Round r;
    r.documentChars = wholeProject ? project->GetXMLData().size() : project->Chn_GetChannelClassObj_by_ID(channelID)->CDC->GetXMLData().size();
    DeliveryTimer timer(*project->MsgSender());
    const std::shared_ptr<Undo_Class> undo = project->Undo();

    malloc_trim(0);
    const size_t before = heapInUseBytes();
    for (int i = 0; i < kEntries; ++i) {
        const auto start = Clock::now();
        undo->AddUndo(QStringLiteral("edit"), dataType, channelID, -1);
        r.snapshotMs.push_back(msBetween(start, Clock::now()));
    }
    r.heldBytes = static_cast<double>(heapInUseBytes()) - static_cast<double>(before);
    for (int i = 0; i < kEntries; ++i) {
        const auto start = Clock::now();
        undo->Undo();
        r.undoMs.push_back(msBetween(start, Clock::now()));
    }
    r.deliveryMs = timer.deliveriesMs;
    if (!undo->CurUndo_Title().isEmpty() || r.deliveryMs.size() != static_cast<size_t>(kEntries) ||
        CurrentProject()->Chn_GetChannelClass_TotalN() != 5)
        std::fprintf(stderr, "the lists did not come back as expected\n");
    SetCurrentProject(nullptr);
    return r;
}

void report(const char *what, int32_t dataType, int rounds)
{
    std::vector<double> held, snapshot, undoFirst, undoMedian, undoLast, deliveryFirst, deliveryLast;
    qsizetype documentChars = 0;
    for (int round = 0; round < rounds; ++round) {
        const Round r = measure(dataType);
        documentChars = r.documentChars;
        held.push_back(r.heldBytes);
        snapshot.push_back(median(r.snapshotMs));
        undoFirst.push_back(mean(r.undoMs, 0, 10));
        undoMedian.push_back(median(r.undoMs));
        undoLast.push_back(mean(r.undoMs, kEntries - 10, 10));
        deliveryFirst.push_back(mean(r.deliveryMs, 0, 10));
        deliveryLast.push_back(mean(r.deliveryMs, kEntries - 10, 10));
    }
    const double documentBytes = static_cast<double>(documentChars) * sizeof(QChar);
    std::printf("%s (median of %d round%s): document %.0f KB as text (UTF-16)\n", what, rounds, rounds > 1 ? "s" : "",
                documentBytes / 1024);
    std::printf("  100 snapshots hold %.1f MB of heap (%.0f KB each) against %.1f MB for the 100 documents as text%s\n",
                median(held) / (1024 * 1024), median(held) / kEntries / 1024, documentBytes * kEntries / (1024 * 1024),
                dataType == Undo_Class::DataType_Project ? " (goal <= 30 MB)" : "");
    std::printf("  per snapshot %.2f ms\n", median(snapshot));
    std::printf("  per undo (present state snapshotted, document loaded, 10000 delivered): first 10 %.1f ms, median %.1f ms, "
                "last 10 %.1f ms\n",
                median(undoFirst), median(undoMedian), median(undoLast));
    std::printf("    of which the 10000 delivery: first 10 %.1f ms, last 10 %.1f ms\n", median(deliveryFirst), median(deliveryLast));
}

} // namespace

int main()
{
    // No engine: see the note at the top.
    QTemporaryDir folder;
    setenv("CORVANTA_PROGRAM_DIR", folder.path().toLocal8Bit().constData(), 1);
    setenv("AUL_OUTPUT", "none", 0);
    // The folders a new channel's default effect pack is looked for in.
    QDir().mkpath(folder.path() + QStringLiteral("/presets"));
    {
        QFile table(folder.path() + QStringLiteral("/paths.cfg"));
        if (!table.open(QIODevice::WriteOnly))
            return 1;
        table.write(QStringLiteral("presets=%1/presets\r\n").arg(folder.path()).toUtf8());
    }
    AppPaths().LoadPaths(folder.path() + QStringLiteral("/paths.cfg"), false);
    if (!aul_init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "audio layer: %d\n", aul_get_last_error());
        return 1;
    }

    std::printf("project of %d events over 5 channels\n", kEvents);
    report("one channel's 200 events (type 0)", Undo_Class::DataType_ChannelEvents, 3);
    report("whole project (type 4)", Undo_Class::DataType_Project, 1);
    aul_free();
    return 0;
}
