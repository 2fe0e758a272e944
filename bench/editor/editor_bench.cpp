// The events editor with a project of 1,000 and of 10,000 events spread over five channels (2 s
// events, 1 s apart): the full placement of a rebuild, and a scroll step (the view moves by the scroll
// bar's small step, 100 ms or one scroll unit of a long project, every event is re-placed and one screen of the rows area is repainted). Prints the
// median of several runs; the goal is a scroll step under 5 ms at 10,000 events, with a cost that
// follows the events in view rather than the events of the project.
#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"

#include "EditorBenchProject.h"
#include "ProjectTestBed.h"
#include "app/Module1.h"
#include "aul.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace editor_bench;

namespace {

constexpr int kRuns = 7;
constexpr int kScrollSteps = 200;

struct Figures {
    double rebuildMs;
    double placeAllMs;
    double scrollStepMs;
    int shown;
};

Figures measure(int events)
{
    testing_core::ProjectTestBed bed;
    const auto editor = showEditor(1200);
    const std::shared_ptr<ProjectFile_Class> project = bed.newProject();
    fileEvents(*project, events, [](int i, CDC_Event_Wave_Class &event) { event.GainFactor = i % 3 ? 1.0 : 2.0; });

    Figures f{};
    std::vector<double> rebuilds, placements, steps;
    QImage screen(editor->mainPic()->size(), QImage::Format_RGB32);
    for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        MsgParametersClass refresh;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_RefreshAll, refresh);
        rebuilds.push_back(msSince(start));

        start = std::chrono::steady_clock::now();
        editor->PlaceAllEvents(false);
        placements.push_back(msSince(start));

        // Scroll steps (the bar's small step, as an arrow click gives) from the middle of the project,
        // each followed by a repaint of the screen.
        editor->ScrollToTimeMS(editor->ScrollMaxMS() / 2);
        QScrollBar &bar = *editor->HScroll1();
        start = std::chrono::steady_clock::now();
        for (int s = 0; s < kScrollSteps; ++s) {
            bar.setValue(bar.value() + bar.singleStep());
            QPainter painter(&screen);
            editor->mainPic()->render(&painter);
        }
        steps.push_back(msSince(start) / kScrollSteps);
    }
    for (const EventPicture &pic : editor->EventPic())
        f.shown += pic.visible ? 1 : 0;
    f.rebuildMs = median(rebuilds);
    f.placeAllMs = median(placements);
    f.scrollStepMs = median(steps);
    SetCurrentProject(nullptr);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("AUL_OUTPUT", "none");
    QApplication app(argc, argv);
    if (!startAudioAndSkins())
        return 1;
    std::printf("%-8s %12s %14s %16s %8s\n", "events", "rebuild ms", "place all ms", "scroll step ms", "shown");
    std::vector<Figures> all;
    for (int events : {1000, 10000}) {
        const Figures f = measure(events);
        all.push_back(f);
        std::printf("%-8d %12.2f %14.3f %16.3f %8d\n", events, f.rebuildMs, f.placeAllMs, f.scrollStepMs, f.shown);
    }
    std::printf("scroll step 10,000 / 1,000: %.2fx (goal: under 5 ms, about 1x)\n", all[1].scrollStepMs / all[0].scrollStepMs);
    aul_free();
    return 0;
}
